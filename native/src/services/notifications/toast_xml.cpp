#include "services/notifications/toast_xml.h"

#include "services/notifications/toast_actions.h"
#include "text/text.h"

namespace vorlix::services::notifications {

namespace {

void add_text(std::string& xml, std::string_view s) {
  xml += "<text>";
  xml += text::xml_escape(s);
  xml += "</text>";
}

std::string actions_block(std::string_view actions) {
  std::string input, buttons;
  for (const toast_action& a : parse_actions(actions)) {
    buttons += "<action content=\"";
    buttons += text::xml_attribute_escape(a.title);
    buttons += "\" arguments=\"";
    buttons += text::xml_attribute_escape(std::string(action_prefix) + a.id);
    if (a.reply) {
      buttons += "\" hint-inputId=\"reply\"/>";
      if (input.empty())
        input = "<input id=\"reply\" type=\"text\" placeHolderContent=\"" + text::xml_attribute_escape(a.placeholder) + "\"/>";
    } else {
      buttons += "\"/>";
    }
  }
  if (input.empty() && buttons.empty()) return {};
  return "<actions>" + input + buttons + "</actions>";
}

}  // namespace

std::string toast_xml(const toast_content& c) {
  std::string xml = "<toast><visual><binding template=\"ToastGeneric\">";
  add_text(xml, c.title);
  if (!c.body.empty()) add_text(xml, c.body);
  if (!c.subtitle.empty()) add_text(xml, c.subtitle);
  xml += "</binding></visual>";
  xml += actions_block(c.actions);
  // Windows plays its default toast sound unless told otherwise, so only silence needs an element.
  if (!c.sound) xml += "<audio silent=\"true\"/>";
  xml += "</toast>";
  return xml;
}

}  // namespace vorlix::services::notifications
