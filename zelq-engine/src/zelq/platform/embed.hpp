#pragma once
// Bytes compiled into the program (see cmake/Embed.cmake).

#include <string_view>

// Declares the bytes embedded under `symbol` and defines `symbol_text()` returning them.
#define VELMOR_EMBEDDED_TEXT(symbol)                                                       \
  extern "C" const unsigned char symbol[];                                                \
  extern "C" const unsigned char symbol##_end[];                                          \
  inline std::string_view symbol##_text() {                                               \
    return std::string_view(reinterpret_cast<const char*>(symbol),                        \
                            static_cast<std::size_t>(symbol##_end - symbol));             \
  }
