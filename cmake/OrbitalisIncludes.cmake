# orbitalis_expose(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
# Sources include headers by their path from the source root ("math/Vector3.h"), but no target
# has the whole root on its include path: each gets a folder of its own in the build tree that
# holds a link to each folder it exposes, and nothing else. A target therefore sees the headers
# of the folders it exposes and of the targets it links, and an include of anything else fails
# to compile.
function(orbitalis_expose target scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# The folder of the current CMakeLists.txt, from the source root ("tests/scene").
function(orbitalis_current_folder out)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# orbitalis_expose_as(<target> <PUBLIC|PRIVATE|INTERFACE> <folder> <path>)
# As orbitalis_expose, but the target sees the headers of <folder> as if they were in <path>:
# the Windows build's folder of thin headers that include the SDK's is seen where the system
# looks for the platform's headers ("platform/win32/WinUser.h").
function(orbitalis_expose_as target scope folder path)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${path} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
