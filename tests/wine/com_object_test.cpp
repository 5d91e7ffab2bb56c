// The shared IUnknown part: identity through the first interface, only the listed
// interfaces answered, and the count that frees the object.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "webview/detail/backends/com_object.h"
#include "webview/detail/backends/vorlix_env_options.h"

namespace {

// Checks the reference counting and interface lookup that com_object gives its subclasses. A
// two-interface handler reports its own destruction through a bool, so the tests can tell a freed
// object from a leaked one. The first test counts by hand, the second leaves the counting to
// ComPtr, and the third uses a static options object whose count must not move.
class two_handlers final
    : public webview::detail::com_object<ICoreWebView2WebMessageReceivedEventHandler,
                                         ICoreWebView2PermissionRequestedEventHandler> {
 public:
  explicit two_handlers(bool* freed) : freed_(freed) {}
  ~two_handlers() override { *freed_ = true; }
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*,
                                   ICoreWebView2WebMessageReceivedEventArgs*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*,
                                   ICoreWebView2PermissionRequestedEventArgs*) override {
    return S_OK;
  }

 private:
  bool* freed_;
};

TEST(ComObject, AnswersIUnknownAndEachListedInterfaceOnly) {
  bool freed = false;
  auto* object = new two_handlers(&freed);
  // Both bases derive from IUnknown, so a direct cast would be ambiguous; going through the first
  // listed interface picks the identity pointer.
  IUnknown* identity = static_cast<ICoreWebView2WebMessageReceivedEventHandler*>(object);
  struct {
    const IID& iid;
    void* want;
  } cases[] = {
      {IID_IUnknown, identity},
      {IID_ICoreWebView2WebMessageReceivedEventHandler,
       static_cast<ICoreWebView2WebMessageReceivedEventHandler*>(object)},
      {IID_ICoreWebView2PermissionRequestedEventHandler,
       static_cast<ICoreWebView2PermissionRequestedEventHandler*>(object)},
      {IID_ICoreWebView2EnvironmentOptions, nullptr},
  };
  for (const auto& c : cases) {
    // Starts non-null so that the refused interface shows QueryInterface itself wrote nullptr.
    void* out = reinterpret_cast<void*>(1);
    HRESULT hr = object->QueryInterface(c.iid, &out);
    EXPECT_EQ(out, c.want);
    if (!c.want) {
      EXPECT_EQ(hr, E_NOINTERFACE);
      continue;
    }
    EXPECT_EQ(hr, S_OK);
    // The same identity from any interface the object was reached through.
    IUnknown* again = nullptr;
    static_cast<IUnknown*>(out)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again));
    EXPECT_EQ(again, identity);
    // Each answered query added a reference; giving back both leaves the count at the 1 it had
    // from new, which the final Release relies on to reach 0.
    again->Release();
    static_cast<IUnknown*>(out)->Release();
  }
  EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  EXPECT_FALSE(freed);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_TRUE(freed);
}

// make_com hands over the first reference: the object goes with the last ComPtr (mingw-w64's
// Attach would have added one more and leaked it).
TEST(ComObject, MadeObjectGoesWithItsLastComPtr) {
  bool freed = false;
  {
    Microsoft::WRL::ComPtr<two_handlers> first = webview::detail::make_com<two_handlers>(&freed);
    Microsoft::WRL::ComPtr<two_handlers> second = first;
    EXPECT_EQ(first->AddRef(), 3u);
    first->Release();
  }
  EXPECT_TRUE(freed);
}

// COM may count from any thread: pairs of AddRef and Release racing on many threads leave
// the count where it was, and the object lives until its last reference goes.
TEST(ComObject, CountsFromManyThreadsAtOnce) {
  bool freed = false;
  auto object = webview::detail::make_com<two_handlers>(&freed);
  std::atomic<bool> go{false};  // every thread counts at once, not one after another
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&object, &go] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < 200000; ++i) {
        object->AddRef();
        object->Release();
      }
    });
  }
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_FALSE(freed);
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  object.Reset();
  EXPECT_TRUE(freed);
}

TEST(ComObject, StaticObjectAnswersWithoutCounting) {
  static webview::detail::vorlix_env_options options;
  void* out = nullptr;
  EXPECT_EQ(options.QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<ICoreWebView2EnvironmentOptions*>(&options));
  EXPECT_EQ(options.QueryInterface(IID_ICoreWebView2Controller, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // AddRef and Release both report 1, even after the successful query above, so no sequence of
  // calls can delete the static.
  EXPECT_EQ(options.AddRef(), 1u);
  EXPECT_EQ(options.Release(), 1u);
}

}  // namespace
