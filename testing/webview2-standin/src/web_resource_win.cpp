// Web resource requests: the request and response objects, the response factory of the
// environment, and the "webResource" request, which answers with the response the
// launcher set.
#include <shlwapi.h>

#include "deferred_args.h"
#include "objects.h"
#include "popup_setup.h"
#include "raised.h"

namespace vorlix::standin {

namespace {

using header_list = std::vector<std::pair<std::wstring, std::wstring>>;

// Header names compare without regard to case, so "content-type" finds "Content-Type". A null name
// matches nothing, which lets the lookups below pass a caller's pointer straight through.
bool same_name(const std::wstring& a, LPCWSTR b) { return b && lstrcmpiW(a.c_str(), b) == 0; }

// Walks its own copy of a header list, so headers set or removed after the iterator was made
// neither show up in it nor upset its position.
class header_iterator : public com_object<notimpl_ICoreWebView2HttpHeadersCollectionIterator> {
 public:
  explicit header_iterator(header_list items) : items_(std::move(items)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2HttpHeadersCollectionIterator});
  }
  HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override {
    // Past the end, as on an empty list from the start, there is no current header and the call
    // fails without touching either out pointer.
    if (at_ >= items_.size()) return HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
    HRESULT hr = out_string(items_[at_].first, name);
    return FAILED(hr) ? hr : out_string(items_[at_].second, value);
  }
  HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* v) override { return out_value<BOOL>(at_ < items_.size(), v); }
  HRESULT STDMETHODCALLTYPE MoveNext(BOOL* v) override {
    // The position stops at items_.size(), so further calls at the end keep answering FALSE. With
    // two headers the answers are TRUE, FALSE, FALSE.
    if (at_ < items_.size()) ++at_;
    return out_value<BOOL>(at_ < items_.size(), v);
  }

 private:
  header_list items_;
  std::size_t at_ = 0;
};

// Serves both GetIterator and GetHeaders: a null name picks every header, any other name just
// those that match, in list order. No match is still a success and yields an iterator that is
// already at its end.
HRESULT iterate(const header_list& all, LPCWSTR only, ICoreWebView2HttpHeadersCollectionIterator** out) {
  if (!out) return E_POINTER;
  header_list pick;
  for (const auto& h : all)
    if (!only || same_name(h.first, only)) pick.push_back(h);
  ComPtr<header_iterator> it = make<header_iterator>(std::move(pick));
  return out_object<ICoreWebView2HttpHeadersCollectionIterator>(it.Get(), out);
}

// Gives the first match where a name occurs more than once; GetHeaders is the way to see the rest.
// Unlike in iterate, a null name here means not found rather than all.
HRESULT find_header(const header_list& all, LPCWSTR name, LPWSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  for (const auto& h : all)
    if (same_name(h.first, name)) return out_string(h.second, value);
  return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

BOOL contains(const header_list& all, LPCWSTR name) {
  for (const auto& h : all)
    if (same_name(h.first, name)) return TRUE;
  return FALSE;
}

// Folds the list into one JSON object, where a name can stand only once. Repeated headers are
// joined in list order: "Vary: a" followed by "Vary: b" becomes "Vary": "a, b".
json::value headers_json(const header_list& all) {
  json::value v = json::value::make_object();
  for (const auto& h : all) {
    std::string name = utf8(h.first);
    std::string prior = v[name].str();
    // An empty earlier value is replaced, not joined, so the text does not begin with a stray
    // comma.
    v.set(name, str_value(prior.empty() ? utf8(h.second) : prior + ", " + utf8(h.second)));
  }
  return v;
}

class request_headers : public com_object<notimpl_ICoreWebView2HttpRequestHeaders> {
 public:
  explicit request_headers(header_list h) : h_(std::move(h)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2HttpRequestHeaders});
  }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override { return find_header(h_, name, value); }
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** v) override {
    return iterate(h_, name, v);
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* v) override { return out_value(contains(h_, name), v); }
  // Replaces every header of that name with a single one at the end of the list: A, B, A with A
  // set becomes B, A. Both pointers are checked before the removal, so a refused call leaves the
  // list as it was.
  HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override {
    if (!name || !value) return E_INVALIDARG;
    RemoveHeader(name);
    h_.emplace_back(name, value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override {
    // erase returns the element after the one removed, so the loop steps on by itself only when it
    // keeps an entry. Removing a name that is not there, or a null one, succeeds and changes
    // nothing.
    for (auto it = h_.begin(); it != h_.end();) it = same_name(it->first, name) ? h_.erase(it) : it + 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** v) override {
    return iterate(h_, nullptr, v);
  }

 private:
  header_list h_;
};

// Same lookups as the request's headers, but entries are only ever added, so repeated names such
// as Set-Cookie survive side by side.
class response_headers : public com_object<notimpl_ICoreWebView2HttpResponseHeaders> {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2HttpResponseHeaders});
  }
  HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override {
    if (!name || !value) return E_INVALIDARG;
    h_.emplace_back(name, value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* v) override { return out_value(contains(h_, name), v); }
  HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override { return find_header(h_, name, value); }
  HRESULT STDMETHODCALLTYPE GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** v) override {
    return iterate(h_, name, v);
  }
  HRESULT STDMETHODCALLTYPE GetIterator(ICoreWebView2HttpHeadersCollectionIterator** v) override {
    return iterate(h_, nullptr, v);
  }
  // Direct view for headers_json, valid only as long as this object lives and changed by later
  // AppendHeader calls.
  const header_list& all() const { return h_; }

 private:
  header_list h_;
};

// The request a handler sees and may edit. Edits can be read back through the same object but do
// not appear in the snapshot, which reports only the response.
class request : public com_object<notimpl_ICoreWebView2WebResourceRequest> {
 public:
  request(std::wstring uri, std::wstring method, header_list headers)
      : uri_(std::move(uri)), method_(std::move(method)), headers_(make<request_headers>(std::move(headers))) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2WebResourceRequest});
  }
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* v) override { return out_string(uri_, v); }
  HRESULT STDMETHODCALLTYPE put_Uri(LPCWSTR v) override {
    // A std::wstring cannot be assigned from a null pointer, so null is refused here and in
    // put_Method. put_Content does accept null, which clears the body.
    if (!v) return E_INVALIDARG;
    uri_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* v) override { return out_string(method_, v); }
  HRESULT STDMETHODCALLTYPE put_Method(LPCWSTR v) override {
    if (!v) return E_INVALIDARG;
    method_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** v) override { return out_object(content_.Get(), v); }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* v) override {
    content_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** v) override {
    // Hands out the one headers object the request owns, so a SetHeader through it is seen by
    // whoever asks for the headers next.
    return out_object<ICoreWebView2HttpRequestHeaders>(headers_.Get(), v);
  }

 private:
  std::wstring uri_, method_;
  ComPtr<IStream> content_;
  ComPtr<request_headers> headers_;
};

// Standard Base64 with padding: "Man" gives "TWFu", "Ma" gives "TWE=" and "M" gives "TQ==". Empty
// input gives an empty string.
std::string base64(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // Three bytes make one 24-bit number that is cut into four 6-bit indexes. The casts matter
    // where char is signed: a byte of 0x80 or above would otherwise spread ones over the higher
    // bits. "Man" is 0x4D616E, which splits into 19, 22, 5 and 46, or T, W, F, u.
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    // No mask is needed, as a 24-bit number shifted by 18 is at most 63.
    out += abc[n >> 18];
    out += abc[(n >> 12) & 63];
    out += abc[(n >> 6) & 63];
    out += abc[n & 63];
  }
  // One byte left over fills two digits and two bytes fill three; the unused low bits are zero and
  // "=" brings the group to four characters.
  if (i + 1 == bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    out += abc[n >> 18];
    out += abc[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += abc[n >> 18];
    out += abc[(n >> 12) & 63];
    out += abc[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

}  // namespace

// A response as the environment makes it.
class response : public com_object<notimpl_ICoreWebView2WebResourceResponse> {
 public:
  // The content may be null, for a response without a body; read then reports a bodySize of 0 and
  // no body fields. The headers object exists from the start, so headers() can be used right after
  // construction.
  response(IStream* content, int status, std::wstring reason)
      : content_(content), status_(status), reason_(std::move(reason)), headers_(make<response_headers>()) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2WebResourceResponse});
  }
  HRESULT STDMETHODCALLTYPE get_Content(IStream** v) override { return out_object(content_.Get(), v); }
  HRESULT STDMETHODCALLTYPE put_Content(IStream* v) override {
    content_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** v) override {
    return out_object<ICoreWebView2HttpResponseHeaders>(headers_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_StatusCode(int* v) override { return out_value(status_, v); }
  HRESULT STDMETHODCALLTYPE put_StatusCode(int v) override {
    status_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase(LPWSTR* v) override { return out_string(reason_, v); }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase(LPCWSTR v) override {
    // Null counts as an empty phrase here rather than an error, as it does when the response is
    // created.
    reason_ = v ? v : L"";
    return S_OK;
  }

  // What the page would receive: status, headers and the body, read as the browser would.
  json::value read() const {
    json::value v = json::value::make_object();
    v.set("status", json::value::from_number(status_));
    v.set("reason", str_value(reason_));
    v.set("headers", headers_json(headers_->all()));
    std::string body;
    if (content_) {
      char buf[65536];
      ULONG got = 0;
      // Large bodies are counted, not kept.
      std::size_t total = 0;
      HRESULT hr = S_OK;
      // Reads from wherever the stream stands and does not rewind, so a second read would find
      // only what the first left. A read that succeeds with zero bytes is the end; a failing one
      // also stops the loop, with the bytes so far kept.
      while (SUCCEEDED(hr = content_->Read(buf, sizeof buf, &got)) && got > 0) {
        total += got;
        // The limit is tested before the append, so the kept part can pass 1 MiB by less than one
        // buffer. Reading goes on after that to get the true total.
        if (body.size() < (1u << 20)) body.append(buf, got);
      }
      v.set("bodySize", json::value::from_number(static_cast<double>(total)));
      // A failed read ends the body as an error, as the browser would fail the request.
      if (FAILED(hr)) v.set("bodyError", json::value::from_number(static_cast<double>(static_cast<std::uint32_t>(hr))));
      // Plain text is given only for a whole body of bytes below 0x80. A cut-off body, or one with
      // a single accented letter in UTF-8, appears in bodyBase64 alone, and for a cut-off one that
      // holds just the kept start.
      bool ascii = total == body.size();
      for (char c : body)
        if (static_cast<unsigned char>(c) >= 0x80) ascii = false;
      if (ascii) v.set("body", str_value(body));
      v.set("bodyBase64", str_value(base64(body)));
    } else {
      v.set("bodySize", json::value::from_number(0));
    }
    return v;
  }
  // Borrowed pointer for filling in headers while the response is being built; the response keeps
  // ownership.
  response_headers* headers() { return headers_.Get(); }

 private:
  ComPtr<IStream> content_;
  int status_;
  std::wstring reason_;
  ComPtr<response_headers> headers_;
};

HRESULT environment::CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                                               ICoreWebView2WebResourceResponse** out) {
  VORLIX_STANDIN_OWNER_THREAD();
  if (!out) return E_POINTER;
  ComPtr<response> r = make<response>(content, status, reason ? reason : L"");
  // "Name: value" lines separated by LF or CR LF, as the runtime takes them.
  std::wstring block = headers ? headers : L"";
  std::size_t at = 0;
  // Takes one line per round. For "A: 1\r\nB: x:y" the first gives A with "1" and the second B
  // with "x:y", since only the first colon divides. Lines without a colon, blank ones included,
  // are skipped.
  while (at < block.size()) {
    std::size_t end = block.find(L'\n', at);
    // The last line needs no line feed. end then equals the block's size, and at moves one past
    // it, which ends the loop.
    if (end == std::wstring::npos) end = block.size();
    std::wstring line = block.substr(at, end - at);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    std::size_t colon = line.find(L':');
    if (colon != std::wstring::npos) {
      // Spaces before the value are dropped, those after it stay. "Name:" without anything behind
      // it gives an empty value.
      std::wstring value = line.substr(colon + 1);
      while (!value.empty() && value.front() == L' ') value.erase(0, 1);
      r->headers()->AppendHeader(line.substr(0, colon).c_str(), value.c_str());
    }
    at = end + 1;
  }
  return out_object<ICoreWebView2WebResourceResponse>(r.Get(), out);
}

namespace {

// Carries one request to the handlers and keeps the response they set. The body is read once, on
// completion, and the result stored, because reading uses up the stream while snapshot may be
// asked repeatedly.
class resource_args : public deferred_args<notimpl_ICoreWebView2WebResourceRequestedEventArgs2> {
 public:
  resource_args(ComPtr<request> req, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context, std::function<void()> before_read)
      : req_(std::move(req)), context_(context), before_read_(std::move(before_read)) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return answer(riid, out, {&IID_ICoreWebView2WebResourceRequestedEventArgs, &IID_ICoreWebView2WebResourceRequestedEventArgs2});
  }
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** v) override {
    return out_object<ICoreWebView2WebResourceRequest>(req_.Get(), v);
  }
  HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** v) override { return out_object(response_.Get(), v); }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* v) override {
    // The last response set before completion wins, and null takes an earlier one back.
    response_ = v;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* v) override { return out_value(context_, v); }
  HRESULT STDMETHODCALLTYPE get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* v) override {
    return out_value(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT, v);
  }

  // Can be called at any time. Until completion, or when no response was set, "response" holds the
  // untouched default value, so "completed" is what tells a pending answer from none.
  json::value snapshot() const {
    json::value v = json::value::make_object();
    v.set("raised", json::value::from_bool(true));
    v.set("deferred", json::value::from_bool(deferred()));
    v.set("completed", json::value::from_bool(completed()));
    v.set("response", result_);
    return v;
  }

 private:
  // The response the host set by now is the one the page gets.
  void on_complete() override {
    if (!response_) return;
    // Must come before read_response: the hook changes the file's size, and the test is about what
    // a stream the host opened earlier then delivers.
    if (before_read_) before_read_();
    result_ = read_response();
  }
  // Goes through the COM interfaces only, because put_Response accepts any implementation of the
  // interface, not just the response class above.
  json::value read_response() {
    json::value v = json::value::make_object();
    int status = 0;
    response_->get_StatusCode(&status);
    v.set("status", json::value::from_number(status));
    LPWSTR reason = nullptr;
    response_->get_ReasonPhrase(&reason);
    v.set("reason", str_value(reason ? std::wstring(reason) : std::wstring()));
    // The getter's string is the caller's to free. CoTaskMemFree accepts null, so a getter that
    // gave nothing needs no extra branch.
    CoTaskMemFree(reason);
    header_list all;
    ComPtr<ICoreWebView2HttpResponseHeaders> h;
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> it;
    if (SUCCEEDED(response_->get_Headers(&h)) && h && SUCCEEDED(h->GetIterator(&it)) && it) {
      BOOL has = FALSE;
      while (SUCCEEDED(it->get_HasCurrentHeader(&has)) && has) {
        LPWSTR n = nullptr, val = nullptr;
        if (SUCCEEDED(it->GetCurrentHeader(&n, &val))) all.emplace_back(n ? n : L"", val ? val : L"");
        CoTaskMemFree(n);
        CoTaskMemFree(val);
        BOOL next = FALSE;
        // Moves on even when the current header could not be read; otherwise the loop would stay
        // on that entry.
        it->MoveNext(&next);
      }
    }
    v.set("headers", headers_json(all));
    ComPtr<IStream> content;
    response_->get_Content(&content);
    // A temporary response on the stack, made only to reuse read for the body. Its own headers and
    // reason are empty, which is why just the body fields are copied from its result. No reference
    // to it may outlive this function.
    response body_reader(content.Get(), status, L"");
    json::value body = body_reader.read();
    v.set("bodySize", body["bodySize"]);
    if (body.has("body")) v.set("body", body["body"]);
    if (body.has("bodyError")) v.set("bodyError", body["bodyError"]);
    if (body.has("bodyBase64")) v.set("bodyBase64", body["bodyBase64"]);
    return v;
  }

  ComPtr<request> req_;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
  std::function<void()> before_read_;
  ComPtr<ICoreWebView2WebResourceResponse> response_;
  json::value result_;
};

// The URI comes first and the pattern second. "*" stands for any run of characters and "?" for any
// single one, so a "?" in a pattern also matches the question mark of a query.
bool filter_matches(const std::string& pattern, const std::string& uri) {
  return PathMatchSpecA(uri.c_str(), pattern.c_str()) != FALSE;
}

// Plays one resource load: checks it against the registered filters, builds the request from the
// JSON, then raises the event with it. Without "context" the load counts as a document, and
// without "method" as a GET.
void raise_web_resource(const json::value& req, webview_record& r, view& v, const reply_fn& reply) {
  std::string uri = req["uri"].str();
  auto context = static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(
      req.has("context") ? req["context"].integer() : COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT);
  bool matched = false;
  // One filter is enough, and it must fit in both context and URI. An image load at a matching
  // address is not caught by a filter for scripts, but is by one for all contexts.
  for (const auto& f : r.filters)
    if ((f.second == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || f.second == context) && filter_matches(f.first, uri))
      matched = true;
  header_list headers;
  for (const auto& m : req["headers"].members()) headers.emplace_back(wide(m.first), wstr(m.second));
  std::wstring method = req.has("method") ? wstr(req["method"]) : L"GET";
  // The file changes between the response and the reading of its body.
  std::function<void()> before_read;
  if (req.has("resizeBeforeRead")) {
    std::wstring path = wstr(req["resizeBeforeRead"]["path"]);
    LONGLONG size = req["resizeBeforeRead"]["size"].integer();
    before_read = [path, size] {
      // Opens only an existing file, and shares everything so that it can be opened beside a
      // stream that is still reading it. If it cannot be opened the hook does nothing.
      HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
      if (f == INVALID_HANDLE_VALUE) return;
      LARGE_INTEGER at{};
      at.QuadPart = size;
      // The end of the file is set at the pointer, so the pointer has to move first. A size of 10
      // cuts a 100-byte file to 10 bytes; a size of 200 makes it longer.
      if (SetFilePointerEx(f, at, nullptr, FILE_BEGIN)) SetEndOfFile(f);
      CloseHandle(f);
    };
  }
  // The lambda below holds this reference, so the view lives as long as the lambda does.
  ComPtr<view> keep(&v);
  webview_record* rec = &r;
  raise_and_answer(req, reply, [keep, rec, matched, uri, method, headers, context, before_read](int id) {
    // With no matching filter no handler runs, and the description is simply "raised": false.
    if (!matched) {
      describe(id, [] {
        json::value s = json::value::make_object();
        s.set("raised", json::value::from_bool(false));
        return s;
      });
      return;
    }
    ComPtr<request> rq = make<request>(wide(uri), method, headers);
    ComPtr<resource_args> args = make<resource_args>(rq, context, before_read);
    // Registered before the handlers run. The lambda holds a reference to args, so a snapshot
    // taken later still finds them and shows their state at that moment.
    describe(id, [args] { return args->snapshot(); });
    keep->note("WebResourceRequested");
    keep->WebResourceRequested_.raise_from(first_resource_token(*rec), static_cast<ICoreWebView2*>(keep.Get()),
                                      static_cast<ICoreWebView2WebResourceRequestedEventArgs*>(args.Get()));
    // Has to follow raise_from: a response set inside a handler must be in place before completion
    // looks for it.
    args->handlers_done();  // kept alive by the event table
  });
}

}  // namespace

// Links the operation name to its function. The null pair marks the end, so new entries belong
// before it.
const event_op resource_ops[] = {{"webResource", raise_web_resource}, {nullptr, nullptr}};

}  // namespace vorlix::standin
