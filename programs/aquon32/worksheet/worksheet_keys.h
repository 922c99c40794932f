#pragma once
// The key codes of the worksheet's KeyDown and KeyUp events.
namespace aq {

inline constexpr int kKeyPageUp = 33, kKeyPageDown = 34, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39,
                     kKeyDown = 40, kKeyDelete = 46, kKeyF12 = 123;

}  // namespace aq
