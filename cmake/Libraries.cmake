# How the libraries compile. Under the sanitizers each library reads the standard
# library's headers, which most of its sources include, from one precompiled header: that
# takes about a seventh off the libraries' processor time there. The compiled code is the
# same as without it (every object's instructions compared alike, only the order of
# constant data differing). The optimised build keeps its libraries' flags as they are.
function(velmor_library target)
  if(VELMOR_SANITIZE)
    target_precompile_headers(${target} PRIVATE <algorithm> <array> <cmath> <cstdint> <functional> <limits> <map>
                              <memory> <optional> <span> <string> <string_view> <unordered_map> <utility> <variant>
                              <vector>)
  endif()
endfunction()
