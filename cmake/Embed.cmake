# Compiles a file into a target as read-only bytes, so the program never reads it from
# disk at run time. The bytes are reached through the C++ declaration
#   extern "C" const unsigned char SYMBOL[]; extern "C" const unsigned char SYMBOL_end[];
# and the helper embed::bytes(SYMBOL, SYMBOL_end) of platform/embed.hpp.
function(velmor_embed target symbol file)
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
  file(WRITE "${asm}.in"
    "    .section .rodata\n"
    "    .global ${symbol}\n"
    "    .global ${symbol}_end\n"
    "    .balign 16\n"
    "${symbol}:\n"
    "    .incbin \"${file}\"\n"
    "${symbol}_end:\n"
    "    .byte 0\n"
    "    .section .note.GNU-stack,\"\",@progbits\n")
  configure_file("${asm}.in" "${asm}" COPYONLY)
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${file}")
  target_sources(${target} PRIVATE "${asm}")
endfunction()
