// Event argument objects of the navigation, message and process-failure events.
#pragma once

#include "com_base.h"

namespace vorlix::standin {

// Carries one navigation's details to the NavigationStarting handlers and their verdict back.
// Everything except cancel_ is fixed at construction. The handlers and the raising code must share
// one object, because the verdict lives only in this object's cancel_.
class nav_starting_args : public com_object<notimpl_ICoreWebView2NavigationStartingEventArgs3> {
 public:
  nav_starting_args(std::wstring uri, UINT64 id, bool user, COREWEBVIEW2_NAVIGATION_KIND kind, bool redirected = false)
      : uri_(std::move(uri)), id_(id), user_(user), kind_(kind), redirected_(redirected) {}
  // The id list must grow with the notimpl_ base: an interface the base implements but this list
  // omits is answered with E_NOINTERFACE. No limit is passed, so all three versions are offered.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out,
                  {&IID_ICoreWebView2NavigationStartingEventArgs, &IID_ICoreWebView2NavigationStartingEventArgs2,
                   &IID_ICoreWebView2NavigationStartingEventArgs3});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return out_string(uri_, uri); }
  // BOOL is named explicitly because the member is a bool and the out pointer a BOOL*, from which
  // the compiler could not deduce a single T for out_value.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* v) override { return out_value<BOOL>(user_, v); }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* v) override { return out_value<BOOL>(redirected_, v); }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* v) override { return out_value<BOOL>(cancel_, v); }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL v) override {
    // The last write wins: one handler putting TRUE and a later one putting FALSE leaves the
    // navigation uncancelled. Any nonzero BOOL counts as TRUE, so 2 reads back as 1.
    cancel_ = v != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* v) override { return out_value(id_, v); }
  HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* v) override { return out_value(kind_, v); }
  // Meant for the raising code, which has to read it after the handlers have run; before that it
  // is still the initial false.
  bool cancelled() const { return cancel_; }

 private:
  std::wstring uri_;
  UINT64 id_;
  bool user_;
  COREWEBVIEW2_NAVIGATION_KIND kind_;
  bool redirected_;
  bool cancel_ = false;
};

// Reports the end of a navigation. The id has to be the one given to the starting event, since
// handlers pair the two events by it.
class nav_completed_args : public com_object<notimpl_ICoreWebView2NavigationCompletedEventArgs2> {
 public:
  // success and status are stored independently and not checked against each other, so the caller
  // must pass a matching pair.
  nav_completed_args(UINT64 id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status)
      : id_(id), success_(success), status_(status) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2NavigationCompletedEventArgs, &IID_ICoreWebView2NavigationCompletedEventArgs2});
  }
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* v) override { return out_value<BOOL>(success_, v); }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* v) override { return out_value(status_, v); }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* v) override { return out_value(id_, v); }
  // The HTTP status is derived from success_ alone: 200 for a successful navigation, 0 for a
  // failed one, whatever status_ holds.
  HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* v) override { return out_value(success_ ? 200 : 0, v); }

 private:
  UINT64 id_;
  bool success_;
  COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

class source_changed_args : public com_object<notimpl_ICoreWebView2SourceChangedEventArgs> {
 public:
  explicit source_changed_args(bool new_document) : new_document_(new_document) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2SourceChangedEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* v) override { return out_value<BOOL>(new_document_, v); }

 private:
  bool new_document_;
};

class content_loading_args : public com_object<notimpl_ICoreWebView2ContentLoadingEventArgs> {
 public:
  explicit content_loading_args(UINT64 id, bool error_page = false) : id_(id), error_page_(error_page) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ContentLoadingEventArgs});
  }
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* v) override { return out_value<BOOL>(error_page_, v); }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* v) override { return out_value(id_, v); }

 private:
  UINT64 id_;
  bool error_page_;
};

// Wraps one path as a COM object so that it can travel in an object_collection. It holds only the
// text and does not open or check the file.
class file_object : public com_object<notimpl_ICoreWebView2File> {
 public:
  explicit file_object(std::wstring path) : path_(std::move(path)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2File});
  }
  HRESULT STDMETHODCALLTYPE get_Path(LPWSTR* v) override { return out_string(path_, v); }

 private:
  std::wstring path_;
};

// A read-only list whose ComPtrs keep the items alive as long as the collection lives. Items are
// stored as IUnknown, so a reader queries each one for the interface it needs, such as
// ICoreWebView2File.
class object_collection : public com_object<notimpl_ICoreWebView2ObjectCollectionView> {
 public:
  explicit object_collection(std::vector<ComPtr<IUnknown>> items) : items_(std::move(items)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ObjectCollectionView});
  }
  HRESULT STDMETHODCALLTYPE get_Count(UINT32* v) override { return out_value(static_cast<UINT32>(items_.size()), v); }
  HRESULT STDMETHODCALLTYPE GetValueAtIndex(UINT32 i, IUnknown** v) override {
    // Valid indexes run from 0 to size - 1: with two items, 0 and 1 succeed and 2 gives
    // E_INVALIDARG. An empty collection refuses every index. On refusal *v is not written.
    if (i >= items_.size()) return E_INVALIDARG;
    // out_object adds a reference for the caller, who can therefore keep the item after releasing
    // the collection.
    return out_object(items_[i].Get(), v);
  }

 private:
  std::vector<ComPtr<IUnknown>> items_;
};

// Carries one message from the page in two forms, JSON and plain text, plus the paths of files
// sent with it. The constructor does not derive one form from the other, so its caller must supply
// consistent values.
class web_message_args : public com_object<notimpl_ICoreWebView2WebMessageReceivedEventArgs2> {
 public:
  web_message_args(std::wstring source, std::wstring json, bool is_string, std::wstring text,
                   std::vector<std::wstring> files)
      : source_(std::move(source)), json_(std::move(json)), is_string_(is_string), text_(std::move(text)),
        files_(std::move(files)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    // Passing limit_ cuts the list short: with 1, a query for Args2 gets E_NOINTERFACE while the
    // first interface and IUnknown still answer.
    return answer(riid, out, {&IID_ICoreWebView2WebMessageReceivedEventArgs, &IID_ICoreWebView2WebMessageReceivedEventArgs2},
                  limit_);
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* v) override { return out_string(source_, v); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* v) override { return out_string(json_, v); }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* v) override {
    if (!v) return E_POINTER;
    *v = nullptr;
    // A message that is not a string, such as an object or a number, fails here with *v already
    // null, and the handler has to use get_WebMessageAsJson. A string message of length zero still
    // succeeds, because the flag decides and not the text.
    if (!is_string_) return E_INVALIDARG;
    return out_string(text_, v);
  }
  // Builds a new collection on each call, so two calls return different objects for the same
  // paths. Without files the result is an empty collection, not null.
  HRESULT STDMETHODCALLTYPE get_AdditionalObjects(ICoreWebView2ObjectCollectionView** v) override {
    std::vector<ComPtr<IUnknown>> items;
    for (const auto& f : files_) {
      ComPtr<file_object> o = make<file_object>(f);
      // The vector's ComPtr takes its own reference before o drops the first one at the end of the
      // iteration, leaving the collection as sole owner.
      items.emplace_back(static_cast<IUnknown*>(o.Get()));
    }
    ComPtr<object_collection> c = make<object_collection>(std::move(items));
    // The new collection starts with count 1, out_object raises it to 2, and c going out of scope
    // brings it back to 1, which is the caller's reference.
    return out_object<ICoreWebView2ObjectCollectionView>(c.Get(), v);
  }
  // An older runtime has no ...Args2.
  void limit(std::size_t n) { limit_ = n; }

 private:
  std::wstring source_, json_;
  bool is_string_;
  std::wstring text_;
  std::vector<std::wstring> files_;
  // Equals the number of ids listed in QueryInterface, so both versions are offered unless limit()
  // lowers it. Call limit() before handlers see the object, and raise this default if the list
  // grows.
  std::size_t limit_ = 2;
};

// Describes a process failure with values chosen by whoever raises the event. Kind, reason and
// exit code are passed through unchanged, and no real process is examined.
class process_failed_args : public com_object<notimpl_ICoreWebView2ProcessFailedEventArgs2> {
 public:
  process_failed_args(COREWEBVIEW2_PROCESS_FAILED_KIND kind, COREWEBVIEW2_PROCESS_FAILED_REASON reason, int code)
      : kind_(kind), reason_(reason), code_(code) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2ProcessFailedEventArgs, &IID_ICoreWebView2ProcessFailedEventArgs2});
  }
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* v) override { return out_value(kind_, v); }
  HRESULT STDMETHODCALLTYPE get_Reason(COREWEBVIEW2_PROCESS_FAILED_REASON* v) override { return out_value(reason_, v); }
  HRESULT STDMETHODCALLTYPE get_ExitCode(int* v) override { return out_value(code_, v); }
  HRESULT STDMETHODCALLTYPE get_ProcessDescription(LPWSTR* v) override { return out_string(L"", v); }

 private:
  COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
  COREWEBVIEW2_PROCESS_FAILED_REASON reason_;
  int code_;
};

}  // namespace vorlix::standin
