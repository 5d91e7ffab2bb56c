#pragma once
#include "wire/block_records.h"  // tray, built by the TRAYBEGIN block or TRAYREMOVE
