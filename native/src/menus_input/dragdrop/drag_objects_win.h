// The OLE objects of a drag out (data object and drop source) and of a drop in (drop
// target). Each is freed with its last reference.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <wrl/client.h>

#include <atomic>

namespace vorlix::menus_input::dragdrop {

// Live drag-out objects, so a test can see that every drag released its own.
extern std::atomic<int> live_drag_objects;

// Owns block (a movable global block with a DROPFILES list) from now on.
Microsoft::WRL::ComPtr<IDataObject> make_hdrop_data_object(HGLOBAL block);
Microsoft::WRL::ComPtr<IDropSource> make_drop_source();
Microsoft::WRL::ComPtr<IDropTarget> make_drop_target();

}  // namespace vorlix::menus_input::dragdrop
