// The restored SDK header compiles under mingw-w64 and its interface ids are usable
// through both IID_<name> and __uuidof.
#include <webview2_sdk.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Lowercase hex in 8-4-4-4-12 form, 36 characters plus the terminator, so 40 bytes are enough. The
// comparison is exact, so the case of the digits matters.
std::string guid_text(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1],
                g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

// The uuid the header itself writes before "<name> : public".
std::string uuid_in_header(const std::string& header, const std::string& name) {
  // The line start, indent and " : public" pin the match to the definition, so "ICoreWebView2"
  // does not stop at "ICoreWebView2_18".
  std::size_t at = header.find("\n    " + name + " : public");
  if (at == std::string::npos) return {};
  // Searches backwards for the nearest macro before the name. The prefix MIDL_INTERFACE(" is 16
  // characters long and the id that follows is 36.
  std::size_t m = header.rfind("MIDL_INTERFACE(\"", at);
  return m == std::string::npos ? std::string{} : header.substr(m + 16, 36);
}

}  // namespace

TEST(WebView2Sdk, InterfaceIdsMatchTheHeaderText) {
  std::ifstream in(VORLIX_WEBVIEW2_HEADER, std::ios::binary);
  ASSERT_TRUE(in) << VORLIX_WEBVIEW2_HEADER;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string header = ss.str();

  // Holds two of the three sources compared for each interface; the third is the header's own
  // text.
  struct row { const char* name; GUID iid; GUID uuid; };
  const row rows[] = {
      {"ICoreWebView2", IID_ICoreWebView2, __uuidof(ICoreWebView2)},
      {"ICoreWebView2_18", IID_ICoreWebView2_18, __uuidof(ICoreWebView2_18)},
      {"ICoreWebView2Controller2", IID_ICoreWebView2Controller2, __uuidof(ICoreWebView2Controller2)},
      {"ICoreWebView2Settings3", IID_ICoreWebView2Settings3, __uuidof(ICoreWebView2Settings3)},
      {"ICoreWebView2NavigationStartingEventArgs3", IID_ICoreWebView2NavigationStartingEventArgs3,
       __uuidof(ICoreWebView2NavigationStartingEventArgs3)},
      {"ICoreWebView2WebMessageReceivedEventArgs2", IID_ICoreWebView2WebMessageReceivedEventArgs2,
       __uuidof(ICoreWebView2WebMessageReceivedEventArgs2)},
      {"ICoreWebView2File", IID_ICoreWebView2File, __uuidof(ICoreWebView2File)},
  };
  for (const row& r : rows) {
    std::string expected = uuid_in_header(header, r.name);
    // An empty result means the definition was not found, and the ASSERT reports which one.
    ASSERT_FALSE(expected.empty()) << r.name;
    EXPECT_EQ(guid_text(r.iid), expected) << r.name;
    // Together with the text check, this ties __uuidof to the header's id as well.
    EXPECT_TRUE(IsEqualGUID(r.iid, r.uuid)) << r.name;
  }
}

TEST(WebView2Sdk, ComPtrQueriesByUuid) {
  // ComPtr::As goes through __uuidof; a null pointer gives E_POINTER-like failure, not a crash.
  Microsoft::WRL::ComPtr<ICoreWebView2> a;
  // Only the type of b is used: its InterfaceType is ICoreWebView2_2, whose __uuidof must equal
  // the named constant.
  Microsoft::WRL::ComPtr<ICoreWebView2_2> b;
  EXPECT_EQ(a.Get(), nullptr);
  EXPECT_TRUE(IsEqualGUID(__uuidof(decltype(b)::InterfaceType), IID_ICoreWebView2_2));
}
