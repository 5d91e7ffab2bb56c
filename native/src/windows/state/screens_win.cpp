/*
 * Reads the monitors afresh from the system on each call and builds the list that screen indexes
 * refer to. current_screens collects the handles, fills one record per handle and passes them to
 * lay_out_screens; the two lookups then match a monitor handle against such a list. screens_answer
 * joins a new list with names from the display configuration, which is keyed by GDI device name.
 * An index therefore only has meaning together with the list it was looked up in.
 */
#include "windows/state/screens_win.h"

#include <vector>

#include "text/text.h"
#include "windows/host_subclass_win.h"
#include "windows/state/screens_json.h"
#include "platform/dpi.h"

namespace vorlix::windows {

namespace {

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
  // TRUE keeps the enumeration going; FALSE would end it after this monitor.
  return TRUE;
}

// Source GDI device name to the target's path, friendly name and output kind.
display_config_map read_display_config() {
  display_config_map out;
  UINT32 path_count = 0, mode_count = 0;
  if (GetDisplayConfigBufferSizes(QDC_ONLY_ACTIVE_PATHS, &path_count, &mode_count) != ERROR_SUCCESS) return out;
  std::vector<DISPLAYCONFIG_PATH_INFO> paths(path_count);
  std::vector<DISPLAYCONFIG_MODE_INFO> modes(mode_count);
  if (QueryDisplayConfig(QDC_ONLY_ACTIVE_PATHS, &path_count, paths.data(), &mode_count, modes.data(), nullptr) !=
      ERROR_SUCCESS)
    return out;
  // QueryDisplayConfig wrote back how many paths it filled, which can be fewer than the buffer
  // holds; without the trim the loop would go through zeroed entries.
  paths.resize(path_count);
  for (const auto& path : paths) {
    DISPLAYCONFIG_SOURCE_DEVICE_NAME source{};
    source.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_SOURCE_NAME;
    source.header.size = sizeof source;
    source.header.adapterId = path.sourceInfo.adapterId;
    source.header.id = path.sourceInfo.id;
    if (DisplayConfigGetDeviceInfo(&source.header) != ERROR_SUCCESS) continue;
    display_names names;
    DISPLAYCONFIG_TARGET_DEVICE_NAME target{};
    target.header.type = DISPLAYCONFIG_DEVICE_INFO_GET_TARGET_NAME;
    target.header.size = sizeof target;
    target.header.adapterId = path.targetInfo.adapterId;
    target.header.id = path.targetInfo.id;
    // When the target query fails, the entry is still stored: its names keep their defaults, and
    // the output kind comes from the path itself.
    if (DisplayConfigGetDeviceInfo(&target.header) == ERROR_SUCCESS) {
      names.device_path = text::utf16_to_utf8(target.monitorDevicePath);
      names.friendly_name = text::utf16_to_utf8(target.monitorFriendlyDeviceName);
    }
    const auto tech = path.targetInfo.outputTechnology;
    names.internal = tech == DISPLAYCONFIG_OUTPUT_TECHNOLOGY_INTERNAL ||
                     tech == DISPLAYCONFIG_OUTPUT_TECHNOLOGY_DISPLAYPORT_EMBEDDED ||
                     tech == DISPLAYCONFIG_OUTPUT_TECHNOLOGY_UDI_EMBEDDED;
    // Cloned displays share one source and so one key; the path read last replaces the earlier
    // one.
    out[text::utf16_to_utf8(source.viewGdiDeviceName)] = std::move(names);
  }
  return out;
}

}  // namespace

device_rect rect_of(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

double window_scale(HWND hwnd) {
  if (!hwnd) hwnd = host_window();
  return platform::dpi_of(hwnd) / 96.0;
}

screen_list current_screens() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&handles));
  std::vector<monitor_record> records;
  records.reserve(handles.size());
  for (HMONITOR h : handles) {
    monitor_record r;
    r.monitor = reinterpret_cast<std::uintptr_t>(h);
    r.scale = platform::monitor_scale(h);
    MONITORINFOEXW info{};
    // The size tells GetMonitorInfoW that this is the extended structure, the one with room for
    // szDevice.
    info.cbSize = sizeof info;
    // A failed query still leaves a record with handle and scale, so the monitor can be found by
    // its handle.
    if (GetMonitorInfoW(h, &info)) {
      r.monitor_rect = rect_of(info.rcMonitor);
      r.work_rect = rect_of(info.rcWork);
      r.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
      r.device_name = text::utf16_to_utf8(info.szDevice);
    }
    records.push_back(std::move(r));
  }
  return lay_out_screens(records);
}

std::optional<std::size_t> screen_index_of(const screen_list& screens, HMONITOR monitor) {
  return screen_of_monitor(screens, reinterpret_cast<std::uintptr_t>(monitor));
}

std::optional<std::size_t> screen_at_device_point(const screen_list& screens, POINT p) {
  if (screens.empty()) return std::nullopt;
  // The nearest-monitor flag yields a monitor even for a point outside them all. Falling back to
  // index 0 is valid only because the empty list was turned away above.
  return screen_index_of(screens, MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST)).value_or(0);
}

std::string screens_answer() { return screens_json(current_screens(), read_display_config()); }

}  // namespace vorlix::windows
