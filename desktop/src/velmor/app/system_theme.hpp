#pragma once
// The system's light or dark preference, read once at start from the desktop portal's
// "org.freedesktop.appearance" "color-scheme" setting over the session bus.

#include <chrono>
#include <cstdint>
#include <optional>

#include "velmor/draw/palette.hpp"

namespace app {

// 1 prefers dark, 2 prefers light, 0 no preference; none when there is no session bus
// (no DBUS_SESSION_BUS_ADDRESS and no $XDG_RUNTIME_DIR/bus), no portal, or no reply in
// time. Without a bus nothing is started: the bus is never launched on demand.
std::optional<std::uint32_t> portal_colour_scheme(std::chrono::milliseconds timeout = std::chrono::milliseconds(200));

// Dark unless the system asks for light: dark is the toolkit's fallback.
draw::Theme scheme_theme(std::optional<std::uint32_t> scheme);

// Whether a session bus can be reached without launching one.
bool has_session_bus();

}  // namespace app
