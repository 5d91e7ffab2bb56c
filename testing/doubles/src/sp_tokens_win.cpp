// SAPI's token category (SpObjectTokenCategory) over the registry, as Windows reads it:
// a category id is a registry path, its tokens are the sub-keys of its "Tokens" key, a
// token's id is its full path, its default value its display name, and its sub-keys
// ("Attributes") are data keys. Wine's own category names tokens by key alone and gives
// no names, so the voices tests use this one.
//
// Held to the documented contract: nothing but SetId before SetId (SPERR_UNINITIALIZED),
// SetId once (SPERR_ALREADY_INITIALIZED), a category that does not exist is
// SPERR_NOT_FOUND unless it may be created, and so is a missing value or key.
#include <windows.h>
#include <sapi.h>

#include <algorithm>

#include <string>
#include <vector>

#include "class_factory_win.h"
#include "com_unknown.h"
#include "journal_win.h"

namespace vorlix::doubles {

namespace {

constexpr HRESULT sperr_uninitialized = static_cast<HRESULT>(0x80045001);
constexpr HRESULT sperr_already_initialized = static_cast<HRESULT>(0x80045002);
constexpr HRESULT sperr_not_found = static_cast<HRESULT>(0x8004503A);

// Copies s into memory from CoTaskMemAlloc, which the caller frees with CoTaskMemFree. The extra
// element is the terminator: 4 characters take 10 bytes.
HRESULT co_string(const std::wstring& s, LPWSTR* out) {
  if (!out) return E_POINTER;
  *out = static_cast<LPWSTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(wchar_t)));
  if (!*out) return E_OUTOFMEMORY;
  std::copy(s.begin(), s.end(), *out);
  (*out)[s.size()] = L'\0';
  return S_OK;
}

// "HKEY_LOCAL_MACHINE\..." or "HKEY_CURRENT_USER\...": the root and the rest.
bool split_path(const std::wstring& id, HKEY& root, std::wstring& rest) {
  struct { const wchar_t* name; HKEY key; } roots[] = {{L"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
                                                      {L"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER}};
  for (const auto& r : roots) {
    const std::wstring prefix = r.name;
    // The prefix ends in a backslash and the id must be longer than it, so a bare root is refused.
    // Case is ignored: "hkey_current_user\A\B" gives HKEY_CURRENT_USER and "A\B".
    if (id.size() > prefix.size() && _wcsnicmp(id.c_str(), prefix.c_str(), prefix.size()) == 0) {
      root = r.key;
      rest = id.substr(prefix.size());
      return true;
    }
  }
  return false;
}

// ISpDataKey over one open registry key (read-only: the launcher only reads).
template <class Base>
class registry_key : public com_unknown<Base> {
 public:
  // Takes ownership of key, which the destructor closes. It may be null: a category has no key
  // until SetId succeeds.
  registry_key(const char* name, HKEY key) : com_unknown<Base>(name), key_(key) {}
  ~registry_key() override {
    if (key_) RegCloseKey(key_);
  }

  HRESULT STDMETHODCALLTYPE SetData(LPCWSTR, ULONG, const BYTE*) override { return read_only("SetData"); }
  HRESULT STDMETHODCALLTYPE GetData(LPCWSTR, ULONG*, BYTE*) override { return read_only("GetData"); }
  HRESULT STDMETHODCALLTYPE SetStringValue(LPCWSTR, LPCWSTR) override { return read_only("SetStringValue"); }
  // Returns a copy of a text value, to be freed with CoTaskMemFree. REG_EXPAND_SZ text is handed
  // over as stored, with its variables unexpanded.
  HRESULT STDMETHODCALLTYPE GetStringValue(LPCWSTR name, LPWSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!key_) return sperr_uninitialized;
    wchar_t buf[1024];
    // One wchar_t is held back for the terminator written below: at most 2046 of the 2048 bytes
    // are read, so the index size / 2 is at most 1023, the last element.
    DWORD size = sizeof buf - sizeof(wchar_t), type = 0;
    // A null or empty name reads the key's default value, which for a token is its display name. A
    // value too long for buf makes the query fail and is reported as not found, like a missing one
    // or one that is not text.
    if (RegQueryValueExW(key_, name && *name ? name : nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
      return sperr_not_found;
    // Registry text may be stored without a terminator, so one is added. If it was stored with
    // one, co_string's argument still ends at the first.
    buf[size / sizeof(wchar_t)] = L'\0';
    return co_string(buf, value);
  }
  HRESULT STDMETHODCALLTYPE SetDWORD(LPCWSTR, DWORD) override { return read_only("SetDWORD"); }
  HRESULT STDMETHODCALLTYPE GetDWORD(LPCWSTR, DWORD*) override { return read_only("GetDWORD"); }
  HRESULT STDMETHODCALLTYPE OpenKey(LPCWSTR name, ISpDataKey** sub) override;
  HRESULT STDMETHODCALLTYPE CreateKey(LPCWSTR, ISpDataKey**) override { return read_only("CreateKey"); }
  HRESULT STDMETHODCALLTYPE DeleteKey(LPCWSTR) override { return read_only("DeleteKey"); }
  HRESULT STDMETHODCALLTYPE DeleteValue(LPCWSTR) override { return read_only("DeleteValue"); }
  HRESULT STDMETHODCALLTYPE EnumKeys(ULONG, LPWSTR*) override { return read_only("EnumKeys"); }
  HRESULT STDMETHODCALLTYPE EnumValues(ULONG, LPWSTR*) override { return read_only("EnumValues"); }

 protected:
  // Common answer of the methods these doubles do not carry out: the call shows up in the journal
  // by name, and the caller's out parameters are left untouched.
  HRESULT read_only(const char* method) {
    journal(std::string("voices unexpected ") + method);
    return E_NOTIMPL;
  }
  // Null means not opened yet; token_category uses this as its "SetId has succeeded" state.
  HKEY key_;
};

class data_key final : public registry_key<ISpDataKey> {
 public:
  explicit data_key(HKEY key) : registry_key("voices-key", key) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(ISpDataKey)});
  }
};

// Defined after data_key because it creates one. The sub-key has a registry handle of its own, so
// it stays usable after its parent is released, and its initial reference passes to the caller.
template <class Base>
HRESULT registry_key<Base>::OpenKey(LPCWSTR name, ISpDataKey** sub) {
  if (!sub) return E_POINTER;
  *sub = nullptr;
  if (!key_ || !name) return E_INVALIDARG;
  HKEY k = nullptr;
  if (RegOpenKeyExW(key_, name, 0, KEY_READ, &k) != ERROR_SUCCESS) return sperr_not_found;
  *sub = new data_key(k);
  return S_OK;
}

class token final : public registry_key<ISpObjectToken> {
 public:
  token(HKEY key, std::wstring id) : registry_key("voices-token", key), id_(std::move(id)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // ISpObjectToken derives from ISpDataKey, so the same pointer serves both interfaces.
    return answer(riid, out, {&__uuidof(ISpDataKey), &__uuidof(ISpObjectToken)});
  }
  // The constructor has already given the token its id, so any SetId counts as a second one.
  HRESULT STDMETHODCALLTYPE SetId(LPCWSTR, LPCWSTR, WINBOOL) override { return sperr_already_initialized; }
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override { return co_string(id_, id); }
  HRESULT STDMETHODCALLTYPE GetCategory(ISpObjectTokenCategory**) override { return read_only("GetCategory"); }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, DWORD, REFIID, void**) override { return read_only("CreateInstance"); }
  HRESULT STDMETHODCALLTYPE GetStorageFileName(REFCLSID, LPCWSTR, LPCWSTR, ULONG, LPWSTR*) override {
    return read_only("GetStorageFileName");
  }
  HRESULT STDMETHODCALLTYPE RemoveStorageFileName(REFCLSID, LPCWSTR, WINBOOL) override {
    return read_only("RemoveStorageFileName");
  }
  HRESULT STDMETHODCALLTYPE Remove(const CLSID*) override { return read_only("Remove"); }
  HRESULT STDMETHODCALLTYPE IsUISupported(LPCWSTR, void*, ULONG, IUnknown*, WINBOOL*) override {
    return read_only("IsUISupported");
  }
  HRESULT STDMETHODCALLTYPE DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG, IUnknown*) override {
    return read_only("DisplayUI");
  }
  HRESULT STDMETHODCALLTYPE MatchesAttributes(LPCWSTR, WINBOOL*) override { return read_only("MatchesAttributes"); }

 private:
  std::wstring id_;
};

// Enumerates the tokens found when EnumTokens ran; keys added later do not appear. It owns the
// handles in tokens_ and closes them when released, while the tokens it gives out hold separate
// ones.
class token_list final : public com_unknown<IEnumSpObjectTokens> {
 public:
  explicit token_list(std::vector<std::pair<HKEY, std::wstring>> tokens)
      : com_unknown("voices-list"), tokens_(std::move(tokens)) {}
  ~token_list() override {
    for (auto& t : tokens_) RegCloseKey(t.first);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(IEnumSpObjectTokens)});
  }
  HRESULT STDMETHODCALLTYPE Next(ULONG count, ISpObjectToken** out, ULONG* fetched) override {
    // With count 1 the result code alone tells whether a token came; with more, the caller needs
    // fetched to know how many slots were filled.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    // With 3 tokens, Next(2) fills two slots and returns S_OK; a second Next(2) fills one, sets
    // fetched to 1 and returns S_FALSE. Slots past n are not written.
    for (; n < count && next_ < tokens_.size(); ++n, ++next_) out[n] = make(next_);
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // Stops at the end: with 3 tokens and next_ at 2, Skip(5) leaves next_ at 3, and Next then
    // returns S_FALSE.
    next_ = std::min(tokens_.size(), next_ + count);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumSpObjectTokens**) override { return E_NOTIMPL; }
  // Reads by position without moving next_, so it can be mixed with Next.
  HRESULT STDMETHODCALLTYPE Item(ULONG index, ISpObjectToken** out) override {
    if (!out) return E_POINTER;
    if (index >= tokens_.size()) return E_INVALIDARG;
    *out = make(index);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCount(ULONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<ULONG>(tokens_.size());
    return S_OK;
  }

 private:
  ISpObjectToken* make(std::size_t i) {
    HKEY copy = nullptr;
    // A null sub-key name opens a second handle to the same key. The list and the token each close
    // their own; sharing one would close it twice. If this fails, copy stays null and the token's
    // GetStringValue answers sperr_uninitialized.
    RegOpenKeyExW(tokens_[i].first, nullptr, 0, KEY_READ, &copy);
    return new token(copy, tokens_[i].second);
  }
  std::vector<std::pair<HKEY, std::wstring>> tokens_;
  std::size_t next_ = 0;
};

class token_category final : public registry_key<ISpObjectTokenCategory> {
 public:
  token_category() : registry_key("voices-category", nullptr) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&__uuidof(ISpDataKey), &__uuidof(ISpObjectTokenCategory)});
  }
  HRESULT STDMETHODCALLTYPE SetId(LPCWSTR id, WINBOOL create) override {
    if (!id) return E_POINTER;
    if (key_) return sperr_already_initialized;
    HKEY root = nullptr;
    std::wstring rest;
    if (!split_path(id, root, rest)) return E_INVALIDARG;
    // With create set, a missing key is made and an existing one is opened; without it, a missing
    // key is an error.
    LONG r = create ? RegCreateKeyExW(root, rest.c_str(), 0, nullptr, 0, KEY_READ, nullptr, &key_, nullptr)
                    : RegOpenKeyExW(root, rest.c_str(), 0, KEY_READ, &key_);
    if (r != ERROR_SUCCESS) {
      // Keeps the object in its state before SetId, so the call can be repeated and the destructor
      // has nothing to close.
      key_ = nullptr;
      return sperr_not_found;
    }
    id_ = id;
    journal("voices category " + utf8(id));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override {
    if (!key_) return sperr_uninitialized;
    return co_string(id_, id);
  }
  HRESULT STDMETHODCALLTYPE GetDataKey(SPDATAKEYLOCATION, ISpDataKey**) override { return read_only("GetDataKey"); }
  HRESULT STDMETHODCALLTYPE EnumTokens(LPCWSTR required, LPCWSTR optional, IEnumSpObjectTokens** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!key_) return sperr_uninitialized;
    // No attribute matching is done here, so a real filter is journalled and refused instead of
    // returning an unfiltered list. Empty strings count as no filter.
    if ((required && *required) || (optional && *optional)) return read_only("EnumTokens with attributes");
    std::vector<std::pair<HKEY, std::wstring>> tokens;
    HKEY list = nullptr;
    // A category without a "Tokens" key still succeeds, with an empty list.
    if (RegOpenKeyExW(key_, L"Tokens", 0, KEY_READ, &list) == ERROR_SUCCESS) {
      wchar_t name[256];
      for (DWORD i = 0;; ++i) {
        // Reset on each round, because the call replaces the buffer size with the length of the
        // name it found. Key names have at most 255 characters, so 256 leaves room for the
        // terminator.
        DWORD n = 256;
        if (RegEnumKeyExW(list, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY k = nullptr;
        // A sub-key that cannot be opened is left out. For category id "HKEY_CURRENT_USER\A" and
        // sub-key "B", the token's id is "HKEY_CURRENT_USER\A\Tokens\B".
        if (RegOpenKeyExW(list, name, 0, KEY_READ, &k) == ERROR_SUCCESS)
          tokens.emplace_back(k, id_ + L"\\Tokens\\" + name);
      }
      RegCloseKey(list);
    }
    *out = new token_list(std::move(tokens));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetDefaultTokenId(LPCWSTR) override { return read_only("SetDefaultTokenId"); }
  HRESULT STDMETHODCALLTYPE GetDefaultTokenId(LPWSTR*) override { return read_only("GetDefaultTokenId"); }

 private:
  std::wstring id_;
};

}  // namespace

HRESULT make_token_category(REFIID riid, void** out) {
  auto* object = new token_category();
  // The object starts with one reference and a successful query adds the caller's. Release then
  // drops the first, leaving the caller as sole owner, or destroys the object if the interface was
  // refused.
  HRESULT hr = object->QueryInterface(riid, out);
  object->Release();
  return hr;
}

}  // namespace vorlix::doubles
