// co_task_mem: the one owner of task memory. A malloc spy registered with COM sees every
// CoTaskMemFree, so each case shows which blocks went back and that none went twice.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "platform/win_strings.h"

namespace {

using vorlix::text::co_task_mem;
using vorlix::text::co_task_string;

class free_spy final : public IMallocSpy {
 public:
  std::vector<void*> freed;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMallocSpy) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
  void* STDMETHODCALLTYPE PostAlloc(void* actual) override { return actual; }
  void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override {
    if (request) freed.push_back(request);
    return request;
  }
  void STDMETHODCALLTYPE PostFree(BOOL) override {}
  SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** actual, BOOL) override {
    *actual = request;
    return size;
  }
  void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return actual; }
  void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
  SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
  void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
  int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
  void STDMETHODCALLTYPE PreHeapMinimize() override {}
  void STDMETHODCALLTYPE PostHeapMinimize() override {}
};

// The spy outlives the test: COM may keep it registered while blocks made under it live.
struct spying {
  free_spy& spy;
  spying() : spy(the_spy()) {
    spy.freed.clear();
    EXPECT_EQ(CoRegisterMallocSpy(&spy), S_OK);
  }
  ~spying() { CoRevokeMallocSpy(); }
  static free_spy& the_spy() {
    static free_spy* spy = new free_spy();
    return *spy;
  }
};

wchar_t* task_string(const wchar_t* text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  auto* p = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  std::memcpy(p, text, bytes);
  return p;
}

// A COM getter that hands out a fresh string through its out parameter.
HRESULT get_name(LPWSTR* out) {
  *out = task_string(L"name");
  return S_OK;
}

TEST(CoTaskMem, EachBlockIsFreedOnceByWhicheverOwnerHoldsItLast) {
  spying s;
  wchar_t* first = nullptr;
  wchar_t* second = nullptr;
  wchar_t* third = nullptr;
  {
    co_task_string a;
    ASSERT_EQ(get_name(a.put()), S_OK);
    first = a.get();
    EXPECT_STREQ(a.get(), L"name");
    // Filling it again returns the first block before the second comes in.
    ASSERT_EQ(get_name(a.put()), S_OK);
    second = a.get();
    EXPECT_EQ(s.spy.freed, std::vector<void*>{first});

    co_task_string b(std::move(a));  // the block moves, nothing is freed
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(b.get(), second);
    co_task_string c;
    c = std::move(b);
    EXPECT_EQ(s.spy.freed.size(), 1u);
    EXPECT_EQ(c.get(), second);
    // An owner that is given another block returns its own first.
    co_task_string d;
    ASSERT_EQ(get_name(d.put()), S_OK);
    third = d.get();
    d = std::move(c);
    EXPECT_EQ(s.spy.freed, (std::vector<void*>{first, third}));
    EXPECT_EQ(d.get(), second);
  }
  EXPECT_EQ(s.spy.freed, (std::vector<void*>{first, third, second}));

  co_task_mem<int> format(static_cast<int*>(CoTaskMemAlloc(sizeof(int))));  // any block type
  void* block = format.get();
  format.reset();
  format.reset();  // empty now: nothing more to free
  EXPECT_EQ(s.spy.freed, (std::vector<void*>{first, third, second, block}));
}

TEST(CoTaskMem, TheUtf8ReadingFreesTheStringOnSuccessAndOnFailure) {
  spying s;
  wchar_t* handed = nullptr;
  struct row {
    HRESULT hr;
    const wchar_t* text;  // nullptr: the call hands out no string
    std::string want;
  } rows[] = {
      {S_OK, L"caf\u00e9", "caf\xC3\xA9"},
      {E_FAIL, L"partial", ""},  // a failing call that still filled the out parameter
      {S_OK, nullptr, ""},
  };
  for (const auto& r : rows) {
    s.spy.freed.clear();
    std::string got = vorlix::text::com_string_to_utf8([&](LPWSTR* out) {
      handed = r.text ? task_string(r.text) : nullptr;
      *out = handed;
      return r.hr;
    });
    EXPECT_EQ(got, r.want);
    EXPECT_EQ(s.spy.freed, handed ? std::vector<void*>{handed} : std::vector<void*>{});
  }
}

}  // namespace
