// The Windows Runtime classes this DLL serves, by class name.
#pragma once
#include <windows.h>
#include <activation.h>

#include <string>

namespace vorlix::doubles {

HRESULT toast_activation_factory(const std::wstring& class_name, IActivationFactory** out);
HRESULT consent_activation_factory(const std::wstring& class_name, IActivationFactory** out);

}  // namespace vorlix::doubles
