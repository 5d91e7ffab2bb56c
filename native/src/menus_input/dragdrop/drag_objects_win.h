// The OLE objects of a drag out (data object and drop source) and of a drop in (drop
// target). Each is counted from 1 and freed at its last Release.
#pragma once
#include <windows.h>
#include <ole2.h>

#include <atomic>

namespace vorlix::menus_input::dragdrop {

// Live drag-out objects, so a test can see that every drag released its own.
extern std::atomic<int> live_drag_objects;

// Owns block (a movable global block with a DROPFILES list) from now on.
IDataObject* make_hdrop_data_object(HGLOBAL block);
IDropSource* make_drop_source();
IDropTarget* make_drop_target();

}  // namespace vorlix::menus_input::dragdrop
