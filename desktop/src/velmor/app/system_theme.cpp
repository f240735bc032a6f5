/*
 * Reads the desktop portal's colour-scheme setting over the session bus and maps it to a theme.
 * has_session_bus looks for a bus address or socket first, so no connection is attempted without
 * one; portal_colour_scheme then calls the portal's Settings Read synchronously within the
 * timeout, and scheme_of unwraps the reply's nested variants down to a uint32. Every failure
 * yields no value, which scheme_theme turns into Dark.
 */
#include "velmor/app/system_theme.hpp"

#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace app {
namespace {

// Deleter for the owning pointer, so each held variant is unreffed exactly once.
struct VariantRelease {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using Variant = std::unique_ptr<GVariant, VariantRelease>;

// An empty value counts as unset.
bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// The portal's Read wraps the value in a variant of its own: unwrap to the number.
std::optional<std::uint32_t> scheme_of(Variant value) {
  // Each reset drops the outer variant after taking a new reference to the inner one.
  while (value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT))
    value.reset(g_variant_get_variant(value.get()));
  if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(value.get());
}

}  // namespace

bool has_session_bus() {
  if (is_set("DBUS_SESSION_BUS_ADDRESS")) return true;
  if (!is_set("XDG_RUNTIME_DIR")) return false;
  struct stat status {};
  // The variable is known to be non-empty here, so getenv does not return null.
  const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/bus";
  return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

std::optional<std::uint32_t> portal_colour_scheme(std::chrono::milliseconds timeout) {
  if (!has_session_bus()) return std::nullopt;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings",
      "Read", g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NONE, static_cast<gint>(timeout.count()), nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    g_clear_error(&error);
    return std::nullopt;
  }
  // Owns the reply until the child, which holds its own reference, has been unwrapped.
  Variant owned_reply(reply);
  return scheme_of(Variant(g_variant_get_child_value(reply, 0)));
}

draw::Theme scheme_theme(std::optional<std::uint32_t> scheme) {
  // Only 2 gives Light; 0, 1, any other number or no value gives Dark.
  return scheme == 2u ? draw::Theme::Light : draw::Theme::Dark;
}

}  // namespace app
