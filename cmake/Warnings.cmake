# Common compile options for every target of the project: call truckrace_target(<tgt>).
add_library(truckrace_options INTERFACE)
target_compile_options(truckrace_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-missing-field-initializers
  $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
  # GCC 12 reports these falsely at -O2 inside std::variant, std::string and std::vector
  # copies (its known flow-analysis false positives); clang and the sanitizers still check.
  $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized -Wno-stringop-overflow -Wno-array-bounds -Wno-restrict>
  $<$<CXX_COMPILER_ID:Clang>:-Wshadow-uncaptured-local>)
if(TRUCKRACE_WERROR)
  target_compile_options(truckrace_options INTERFACE -Werror)
endif()
if(TRUCKRACE_SANITIZE)
  target_compile_options(truckrace_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(truckrace_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(truckrace_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(truckrace_options INTERFACE
  TRUCKRACE_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content"
  TRUCKRACE_VERSION="${PROJECT_VERSION}")

function(truckrace_target tgt)
  target_link_libraries(${tgt} PUBLIC truckrace_options)
endfunction()
