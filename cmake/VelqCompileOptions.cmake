# SPDX-License-Identifier: MIT
# Compiler flags shared by every target of the project.

add_library(velq_options INTERFACE)
target_compile_options(velq_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(velq_options INTERFACE
  QT_NO_KEYWORDS
  QT_USE_QSTRINGBUILDER
  QT_NO_URL_CAST_FROM_STRING
)
if(VELQ_WERROR)
  target_compile_options(velq_options INTERFACE -Werror)
endif()
if(VELQ_SANITIZE)
  set(_velq_sanitize -fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Clang's -fsanitize=undefined also checks calls through function pointers against the
    # callee's type (-fsanitize=function, a check GCC does not have). Clang 14 cannot emit
    # that check's data for a coroutine that is a template or an inline function, as QCoro's
    # are ("Cannot represent a difference across sections"), so it stays off; every check
    # GCC makes, vptr included, stays on.
    list(APPEND _velq_sanitize -fno-sanitize=function)
  endif()
  target_compile_options(velq_options INTERFACE ${_velq_sanitize} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velq_options INTERFACE ${_velq_sanitize})
  # The sanitizers give every check a record of static data that points at its source
  # location: a test program holds millions of such pointers, which a position-independent
  # program must relocate on every start (about 0.5 s of processor time and 100 MB of
  # written pages per test program started). Linked at a fixed address, they are resolved
  # once by the linker. The code stays position-independent, as Qt requires.
  target_link_options(velq_options INTERFACE $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

# Qt and standard headers every translation unit uses; precompiled once per target.
set(VELQ_PCH_CORE
  <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QJsonObject>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QDateTime> <QtCore/QUuid> <QtCore/QTimer>
  <QtCore/QLoggingCategory> <QtCore/QPointer> <QtNetwork/QNetworkReply>
  <QCoro/QCoroTask> <memory> <optional> <functional> <vector>)

# Adds every C++ source under the given folders (relative to CMAKE_CURRENT_SOURCE_DIR) to a target.
function(velq_glob_sources target)
  # EXCLUDE <regex>: files whose path matches are left to another target.
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    if(ARG_EXCLUDE)
      list(FILTER _srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    target_sources(${target} PRIVATE ${_srcs})
  endforeach()
endfunction()

# ccache, when installed: keyed on paths relative to the checkout, so that a clean clone in
# another folder reuses what an earlier build compiled. Precompiled headers need the
# sloppiness below; debug information names files relative to the checkout as well. The
# inode cache keeps the digests of files it has read (the precompiled headers are over
# 100 MB each) instead of reading them again for every object looked up.
#
# Clang: ccache leaves paths given through -Xclang as they are, so the objects name their
# precompiled header with the driver's -include (Clang then finds <header>.pch beside it),
# which ccache makes relative. Clang's header itself names the absolute paths it was made
# from: cmake/ccache_pch.sh makes it from copies of its files in a folder named after their
# contents beside ccache's cache, the same for every checkout, so that ccache keeps the header
# (without time stamps in it) for a clean clone in another folder. It writes a digest beside
# the header that the objects are keyed on instead of its bytes (pch_external_checksum).
find_program(VELQ_CCACHE ccache)
if(VELQ_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  get_filename_component(_velq_root "${CMAKE_SOURCE_DIR}" REALPATH)
  set(_velq_ccache ${VELQ_CCACHE})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(_velq_ccache "${_velq_root}/cmake/ccache_pch.sh" ${VELQ_CCACHE})
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
    set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH
      -Xclang -fno-pch-timestamp -Xclang -emit-pch -Xclang -include -Xclang <PCH_HEADER> -x c++-header)
  endif()
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env
    "CCACHE_BASEDIR=${_velq_root}"
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,system_headers"
    CCACHE_NOHASHDIR=1
    CCACHE_COMPILERCHECK=content
    CCACHE_INODECACHE=true
    CCACHE_PCH_EXTSUM=true
    ${_velq_ccache})
  target_compile_options(velq_options INTERFACE
    "-fdebug-prefix-map=${_velq_root}=." "-fmacro-prefix-map=${_velq_root}=.")
endif()

# Combined compilation: a target's .cpp files are compiled a few at a time, each batch a
# generated file that includes its members by their path relative to an include folder of
# the target. That path is the same in every checkout, so ccache shares the batches between
# checkouts too (CMake's own unity build names the members by absolute path).
option(VELQ_UNITY "Compile sources in combined batches of one folder each" ON)
set(VELQ_UNITY_BATCH 8 CACHE STRING "Most .cpp files in one combined batch")

# _velq_unity_batches(<target> <root> <name> <size> <file>...): adds to <target> generated
# files velq_unity/<name>_<n>.cpp, each including up to <size> of the files (sorted) by their
# path from <root>; the files themselves are no longer compiled on their own.
function(_velq_unity_batches target root name size)
  set(_files ${ARGN})
  list(SORT _files)
  list(LENGTH _files _total)
  set(_batch 0)
  set(_count 0)
  set(_seen 0)
  set(_content "")
  foreach(_abs IN LISTS _files)
    file(RELATIVE_PATH _rel "${root}" "${_abs}")
    string(APPEND _content "#include \"${_rel}\"\n")
    set_source_files_properties("${_abs}" PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR _count "${_count} + 1")
    math(EXPR _seen "${_seen} + 1")
    if(_count EQUAL size OR _seen EQUAL _total)
      set(_out "${CMAKE_CURRENT_BINARY_DIR}/velq_unity/${name}_${_batch}.cpp")
      file(CONFIGURE OUTPUT "${_out}" CONTENT "// Generated: compiles these together.\n${_content}")
      target_sources(${target} PRIVATE "${_out}")
      math(EXPR _batch "${_batch} + 1")
      set(_count 0)
      set(_content "")
    endif()
  endforeach()
endfunction()

# velq_unity(<target> <root>): <root> is an include folder of <target> above all its sources.
# A file stays on its own when it includes its own moc output or says `// velq: no-unity`
# (file-local names that the rest of its folder would clash with).
function(velq_unity target root)
  if(NOT VELQ_UNITY)
    return()
  endif()
  # A file's own types that hold file-local ones are fine once the file is a batch's member
  # (GCC's warning; Clang has none like it).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(_sources ${target} SOURCES)
  set(_keys "")
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(_abs "${_src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH _rel "${root}" "${_abs}")
    if(_rel MATCHES "^\\.\\." OR _rel MATCHES "/main\\.cpp$")
      continue()
    endif()
    file(STRINGS "${_abs}" _alone REGEX "^#include \".*\\.moc\"|// velq: no-unity")
    if(_alone)
      continue()
    endif()
    get_filename_component(_dir "${_rel}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "_${_dir}" _key)
    if(NOT _key IN_LIST _keys)
      list(APPEND _keys ${_key})
      set(_files_${_key} "")
    endif()
    list(APPEND _files_${_key} "${_abs}")
  endforeach()
  foreach(_key IN LISTS _keys)
    _velq_unity_batches(${target} "${root}" "${target}${_key}" ${VELQ_UNITY_BATCH} ${_files_${_key}})
  endforeach()
endfunction()

# velq_unity_qml(<target>): the C++ files qmlcachegen writes for a QML module, one per QML
# file, each little more than its byte code but each parsing Qt's QML headers again (seconds
# apiece), are compiled a batch at a time as well. Every file keeps its names in a namespace
# of its own; the loader that registers them stays on its own.
set(VELQ_UNITY_QML_BATCH 16 CACHE STRING "Most generated QML cache files in one combined batch")
function(velq_unity_qml target)
  if(NOT VELQ_UNITY)
    return()
  endif()
  set(_dir "${CMAKE_CURRENT_BINARY_DIR}/.rcc/qmlcache")
  get_target_property(_sources ${target} SOURCES)
  set(_files "")
  foreach(_src IN LISTS _sources)
    if(_src MATCHES "/\\.rcc/qmlcache/.*\\.cpp$" AND NOT _src MATCHES "_qmlcache_loader\\.cpp$")
      list(APPEND _files "${_src}")
    endif()
  endforeach()
  # Still sources of the target, so qmlcachegen writes them before anything compiles.
  _velq_unity_batches(${target} "${_dir}" "${target}_qmlcache" ${VELQ_UNITY_QML_BATCH} ${_files})
  target_include_directories(${target} PRIVATE "${_dir}")
endfunction()

# mold, when installed, links the large test programs several times faster than ld.bfd.
find_program(VELQ_MOLD mold)
if(VELQ_MOLD)
  target_link_options(velq_options INTERFACE -fuse-ld=mold)
endif()

# moc through a cache of its own (cmake/moc_cache.py), when ccache and Python are installed:
# CMake's automatic moc step runs moc on every header of every target in a new build folder,
# minutes on two cores, and a clean clone in another folder gets the same files back. Called
# at the end of the top-level file, once every target exists.
option(VELQ_MOC_CACHE "Keep moc's output in a cache shared between checkouts" ON)
function(velq_cache_moc)
  find_program(VELQ_PYTHON3 python3 HINTS /usr/bin)
  if(NOT VELQ_MOC_CACHE OR NOT VELQ_CCACHE OR NOT VELQ_PYTHON3)
    return()
  endif()
  get_filename_component(_root "${CMAKE_SOURCE_DIR}" REALPATH)
  get_filename_component(_build "${CMAKE_BINARY_DIR}" REALPATH)
  set(_wrapper "${CMAKE_BINARY_DIR}/velq-moc")
  set(_dirs "${CMAKE_SOURCE_DIR}")
  set(_sources "")
  while(_dirs)
    list(POP_FRONT _dirs _dir)
    get_property(_subdirs DIRECTORY "${_dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND _dirs ${_subdirs})
    get_property(_targets DIRECTORY "${_dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(_target IN LISTS _targets)
      get_target_property(_automoc ${_target} AUTOMOC)
      if(_automoc)
        set_target_properties(${_target} PROPERTIES AUTOMOC_EXECUTABLE "${_wrapper}")
        get_target_property(_target_sources ${_target} SOURCES)
        list(APPEND _sources ${_target} ${_target_sources})
      endif()
    endforeach()
  endwhile()
  # The automatic moc step of a target runs again when a file it read or its CMakeLists.txt
  # changed, or its moc program did: a header that the source glob has just found is none of
  # these, so in an existing build folder its moc output would never be made. The wrapper
  # names the digest of every target's source list, so that a file added or removed changes
  # the program, and every target's step runs again (their moc output comes from the cache).
  string(MD5 _digest "${_sources}")
  file(GENERATE OUTPUT "${_wrapper}" CONTENT
    "#!/bin/sh\n# sources ${_digest}\nexec \"${VELQ_PYTHON3}\" \"${_root}/cmake/moc_cache.py\" \"$<TARGET_FILE:Qt6::moc>\" \"${_root}\" \"${_build}\" \"$@\"\n"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
