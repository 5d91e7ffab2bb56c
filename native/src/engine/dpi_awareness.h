// Per-monitor DPI awareness for the process, chosen by the Windows version.
#pragma once

namespace vorlix::engine {

enum class dpi_context { per_monitor, per_monitor_v2 };

// Windows 10 before build 15063 knows only the first per-monitor context.
dpi_context dpi_context_for(bool version_known, unsigned major, unsigned minor, unsigned build);

// Sets the process awareness with the newest call the system offers; failures ignored.
void make_process_dpi_aware();

}  // namespace vorlix::engine
