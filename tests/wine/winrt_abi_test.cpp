// The hand-written Windows Runtime declarations against the SDK's own headers: every
// interface id, and every declared method in the slot the SDK's vtable gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <activation.h>

#include "platform/winrt_abi/notifications.h"
#include "platform/winrt_abi/user_consent.h"

namespace {

namespace abi = vorlix::platform::winrt_abi;

// The whole file comes back as one string, or an empty one if it can't be opened, which both tests
// check for before they search it. It is read in binary mode and every CR is then dropped, because
// later searches contain a bare "\n" ("Vtbl\n" and the multi-line AsyncStatus text) and would miss
// a CR LF header.
std::string read_header(const std::string& name) {
  std::ifstream in(std::string(VORLIX_WINDOWS_SDK_WINRT) + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();  // some of the headers have CR LF line ends
  std::erase(text, '\r');
  return text;
}

// Gives the 36-character form used inside the headers' quotes, without braces and in lower case,
// so that it compares directly with what iid_in_header returns. With the terminator it needs 37 of
// the 40 bytes.
std::string guid_text(const GUID& g) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2],
                g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return buf;
}

// Only A to F are changed, since a GUID's text has no other letters; digits and hyphens pass
// through. This evens out headers that write their ids in upper case, as guid_text prints lower
// case.
std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The id the header writes for an interface: MIDL_INTERFACE("...") before
// "<Name> : public" for plain interfaces, __declspec(uuid("...")) before the
// specialisation whose typedef names the C form for parameterised ones.
std::string iid_in_header(const std::string& h, const std::string& cxx_name, const std::string& c_name) {
  // An empty C++ name selects the parameterised form below. Either path returns an empty string
  // when something isn't found, which can never equal guid_text's 36 characters, so a missing
  // declaration fails the comparison.
  if (!cxx_name.empty()) {
    // The space in front and " : public" behind make the name match whole: a search for
    // IXmlDocument can't stop at IXmlDocumentIO.
    std::size_t at = h.find(" " + cxx_name + " : public");
    if (at == std::string::npos) return {};
    // The id stands before the name, so the search runs backwards from the name and takes the
    // nearest one.
    std::size_t m = h.rfind("MIDL_INTERFACE(\"", at);
    // 16 is the length of MIDL_INTERFACE(" including the quote, and 36 that of the id itself.
    return m == std::string::npos ? std::string() : lower(h.substr(m + 16, 36));
  }
  std::size_t at = h.find(" " + c_name + "_t;");
  if (at == std::string::npos) return {};
  std::size_t m = h.rfind("__declspec(uuid(\"", at);
  // Same cut as above, with 17 for the length of __declspec(uuid(" up to and including the quote.
  return m == std::string::npos ? std::string() : lower(h.substr(m + 17, 36));
}

// Method names in vtable order from the header's C form ("typedef struct <c>Vtbl"), in
// either of the two spellings the generators use ("STDMETHODCALLTYPE* Name)" and
// "( STDMETHODCALLTYPE *Name )").
std::vector<std::string> vtable_in_header(const std::string& h, const std::string& c_name) {
  // Stays empty when the struct isn't found; the caller asserts on that before it indexes.
  std::vector<std::string> out;
  std::size_t at = h.find("typedef struct " + c_name + "Vtbl\n");
  if (at == std::string::npos) return out;
  // Cutting at END_INTERFACE keeps the methods of later interfaces in the same header out of the
  // list.
  const std::string block = h.substr(at, h.find("END_INTERFACE", at) - at);
  // The C form spells out inherited methods too, so a name's index in the result is its slot:
  // QueryInterface, AddRef and Release take 0 to 2, the three IInspectable methods 3 to 5, and an
  // interface's own methods start at 6.
  static const std::regex slot(R"(STDMETHODCALLTYPE\s*\*\s*(\w+))");
  for (std::sregex_iterator m(block.begin(), block.end(), slot), end; m != end; ++m) out.push_back((*m)[1]);
  return out;
}

// The vtable slot of a virtual member function. mingw-w64's g++ follows the Itanium C++
// ABI: a pointer to a virtual member holds 1 + the byte offset of its slot.
template <class F>
std::size_t slot_of(F member) {
  // A member pointer here is two words, the function part and the adjustment of this; only the
  // first is used. Another ABI with a different layout stops the build instead of yielding wrong
  // slots.
  static_assert(sizeof(F) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  // Copying the bytes reads the representation without a cast that the language doesn't allow for
  // member pointers.
  std::memcpy(words, &member, sizeof words);
  // A set low bit marks a virtual member. The check is an EXPECT because gtest's ASSERT macros
  // can't be used in a function that returns a value.
  EXPECT_EQ(words[0] & 1u, 1u) << "not a virtual member";
  // With 8-byte pointers, ActivateInstance in slot 6 lies at byte offset 48 and is held as 49, and
  // (49 - 1) / 8 gives 6 again.
  return (words[0] - 1) / sizeof(void*);
}

// The name must be spelled exactly as in the SDK header, as it is compared with the text found at
// that slot.
struct method {
  const char* name;
  std::size_t slot;
};

// One interface to check. The C name finds the vtable in every row, and also the id where the C++
// name is empty. With no methods listed, a row still checks the id and that the vtable is found.
struct declared {
  const char* header;
  const char* cxx_name;  // empty for a parameterised interface
  const char* c_name;
  GUID iid;
  std::vector<method> methods;
};

// The declared method's own identifier becomes the expected text, so a method named differently
// from the SDK's fails even in the right slot.
#define M(T, name) method{#name, slot_of(&abi::T::name)}

std::vector<declared> declarations() {
  const char* notifications = "windows.ui.notifications.h";
  return {
      {"activation.h", "IActivationFactory", "IActivationFactory", abi::activation_factory_iid,
       {method{"ActivateInstance", slot_of(&::IActivationFactory::ActivateInstance)}}},
      {"windows.data.xml.dom.h", "IXmlDocument", "__x_ABI_CWindows_CData_CXml_CDom_CIXmlDocument",
       abi::IXmlDocument::iid, {}},
      {"windows.data.xml.dom.h", "IXmlDocumentIO", "__x_ABI_CWindows_CData_CXml_CDom_CIXmlDocumentIO",
       abi::IXmlDocumentIO::iid, {M(IXmlDocumentIO, LoadXml)}},
      {"windows.foundation.h", "IPropertyValue", "__x_ABI_CWindows_CFoundation_CIPropertyValue",
       abi::IPropertyValue::iid,
       {M(IPropertyValue, get_Type), M(IPropertyValue, get_IsNumericScalar), M(IPropertyValue, GetUInt8),
        M(IPropertyValue, GetInt16), M(IPropertyValue, GetUInt16), M(IPropertyValue, GetInt32),
        M(IPropertyValue, GetUInt32), M(IPropertyValue, GetInt64), M(IPropertyValue, GetUInt64),
        M(IPropertyValue, GetSingle), M(IPropertyValue, GetDouble), M(IPropertyValue, GetChar16),
        M(IPropertyValue, GetBoolean), M(IPropertyValue, GetString)}},
      {"windows.foundation.h", "IPropertySet", "__x_ABI_CWindows_CFoundation_CCollections_CIPropertySet",
       abi::IPropertySet::iid, {}},
      {"windows.foundation.h", "", "__FIMap_2_HSTRING_IInspectable", abi::IMap_HSTRING_IInspectable::iid,
       {M(IMap_HSTRING_IInspectable, Lookup)}},
      {notifications, "", "__FITypedEventHandler_2_Windows__CUI__CNotifications__CToastNotification_IInspectable",
       abi::ITypedEventHandler_ToastNotification_IInspectable::iid,
       {M(ITypedEventHandler_ToastNotification_IInspectable, Invoke)}},
      {notifications, "IToastNotification", "__x_ABI_CWindows_CUI_CNotifications_CIToastNotification",
       abi::IToastNotification::iid,
       {M(IToastNotification, get_Content), M(IToastNotification, put_ExpirationTime),
        M(IToastNotification, get_ExpirationTime), M(IToastNotification, add_Dismissed),
        M(IToastNotification, remove_Dismissed), M(IToastNotification, add_Activated)}},
      {notifications, "IToastNotificationFactory", "__x_ABI_CWindows_CUI_CNotifications_CIToastNotificationFactory",
       abi::IToastNotificationFactory::iid, {M(IToastNotificationFactory, CreateToastNotification)}},
      {notifications, "IToastNotifier", "__x_ABI_CWindows_CUI_CNotifications_CIToastNotifier",
       abi::IToastNotifier::iid, {M(IToastNotifier, Show)}},
      {notifications, "IToastNotificationManagerStatics",
       "__x_ABI_CWindows_CUI_CNotifications_CIToastNotificationManagerStatics",
       abi::IToastNotificationManagerStatics::iid,
       {M(IToastNotificationManagerStatics, CreateToastNotifier),
        M(IToastNotificationManagerStatics, CreateToastNotifierWithId)}},
      {notifications, "IToastActivatedEventArgs", "__x_ABI_CWindows_CUI_CNotifications_CIToastActivatedEventArgs",
       abi::IToastActivatedEventArgs::iid, {M(IToastActivatedEventArgs, get_Arguments)}},
      {notifications, "IToastActivatedEventArgs2", "__x_ABI_CWindows_CUI_CNotifications_CIToastActivatedEventArgs2",
       abi::IToastActivatedEventArgs2::iid, {M(IToastActivatedEventArgs2, get_UserInput)}},
      {"windows.security.credentials.ui.h", "IUserConsentVerifierStatics",
       "__x_ABI_CWindows_CSecurity_CCredentials_CUI_CIUserConsentVerifierStatics",
       abi::IUserConsentVerifierStatics::iid,
       {M(IUserConsentVerifierStatics, CheckAvailabilityAsync),
        M(IUserConsentVerifierStatics, RequestVerificationAsync)}},
      {"../um/UserConsentVerifierInterop.h", "IUserConsentVerifierInterop", "IUserConsentVerifierInterop",
       abi::IUserConsentVerifierInterop::iid, {M(IUserConsentVerifierInterop, RequestVerificationForWindowAsync)}},
      {"windows.security.credentials.ui.h", "",
       "__FIAsyncOperation_1_Windows__CSecurity__CCredentials__CUI__CUserConsentVerifierAvailability",
       abi::IAsyncOperation_UserConsentVerifierAvailability::iid,
       {M(IAsyncOperation_UserConsentVerifierAvailability, put_Completed),
        M(IAsyncOperation_UserConsentVerifierAvailability, get_Completed),
        M(IAsyncOperation_UserConsentVerifierAvailability, GetResults)}},
      {"windows.security.credentials.ui.h", "",
       "__FIAsyncOperationCompletedHandler_1_Windows__CSecurity__CCredentials__CUI__CUserConsentVerifierAvailability",
       abi::IAsyncOperationCompletedHandler_UserConsentVerifierAvailability::iid,
       {M(IAsyncOperationCompletedHandler_UserConsentVerifierAvailability, Invoke)}},
      {"windows.security.credentials.ui.h", "",
       "__FIAsyncOperation_1_Windows__CSecurity__CCredentials__CUI__CUserConsentVerificationResult",
       abi::IAsyncOperation_UserConsentVerificationResult::iid,
       {M(IAsyncOperation_UserConsentVerificationResult, put_Completed),
        M(IAsyncOperation_UserConsentVerificationResult, get_Completed),
        M(IAsyncOperation_UserConsentVerificationResult, GetResults)}},
      {"windows.security.credentials.ui.h", "",
       "__FIAsyncOperationCompletedHandler_1_Windows__CSecurity__CCredentials__CUI__CUserConsentVerificationResult",
       abi::IAsyncOperationCompletedHandler_UserConsentVerificationResult::iid,
       {M(IAsyncOperationCompletedHandler_UserConsentVerificationResult, Invoke)}},
  };
}

#undef M

TEST(WinrtAbi, InterfaceIdsAndMethodSlotsMatchTheSdkHeaders) {
  for (const declared& d : declarations()) {
    const std::string h = read_header(d.header);
    // A fatal failure leaves the whole test, so the rows after an unreadable header go unchecked;
    // the message gives the path tried.
    ASSERT_FALSE(h.empty()) << VORLIX_WINDOWS_SDK_WINRT << "/" << d.header;
    SCOPED_TRACE(d.c_name);
    EXPECT_EQ(guid_text(d.iid), iid_in_header(h, d.cxx_name, d.c_name));
    std::vector<std::string> vtable = vtable_in_header(h, d.c_name);
    ASSERT_FALSE(vtable.empty());
    for (const method& m : d.methods) {
      // The bound has to be checked first, since the next line indexes the vector with this slot.
      ASSERT_LT(m.slot, vtable.size()) << m.name;
      EXPECT_EQ(vtable[m.slot], m.name) << "slot " << m.slot;
    }
  }
}

TEST(WinrtAbi, EnumValuesMatchTheSdkHeaders) {
  const std::string h = read_header("windows.security.credentials.ui.h");
  ASSERT_FALSE(h.empty());
  // Reads the number after "    <name> = ": the offset skips the 4 spaces, the name and the 3
  // characters of " = ", and atoi stops at the first non-digit. A name that isn't found gives -1.
  auto value_in_header = [&](const std::string& name) {
    std::size_t at = h.find("    " + name + " = ");
    return at == std::string::npos ? -1 : std::atoi(h.c_str() + at + 4 + name.size() + 3);
  };
  using A = abi::UserConsentVerifierAvailability;
  using R = abi::UserConsentVerificationResult;
  EXPECT_EQ(value_in_header("UserConsentVerifierAvailability_Available"), static_cast<int>(A::Available));
  EXPECT_EQ(value_in_header("UserConsentVerifierAvailability_DeviceBusy"), static_cast<int>(A::DeviceBusy));
  EXPECT_EQ(value_in_header("UserConsentVerificationResult_Verified"), static_cast<int>(R::Verified));
  EXPECT_EQ(value_in_header("UserConsentVerificationResult_Canceled"), static_cast<int>(R::Canceled));
  // asyncinfo.h counts on from Started = 0 in this order.
  const std::string f = read_header("asyncinfo.h");
  // The match is literal, tabs and indentation included, and relies on read_header having removed
  // the CRs. It establishes Completed as 1, Canceled as 2 and Error as 3, which the two checks
  // below hold the declared enum to.
  EXPECT_NE(f.find("Started\t= 0,\n        Completed\t= ( Started + 1 ) ,\n        Canceled\t= ( Completed + 1 ) ,\n"
                   "        Error\t= ( Canceled + 1 )"),
            std::string::npos);
  EXPECT_EQ(static_cast<int>(abi::AsyncStatus::Completed), 1);
  EXPECT_EQ(static_cast<int>(abi::AsyncStatus::Error), 3);
}

}  // namespace
