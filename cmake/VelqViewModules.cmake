# SPDX-License-Identifier: MIT
# The interface's QML modules, on floors. Each module is a static QML module of its own (its
# URI, its qrc: folder, its include folders) on one floor, and may use only the modules it
# names in DEPENDS, each on a lower floor:
#
#   kit        the controls, styles and helpers every screen uses (VELQ.Kit)
#   workspace  what the workspace's screens share: scoped lists, deletions, folders,
#              navigation, sound settings (VELQ.Workspace)
#   live       the live interview: insights, reasoning, transcript, overlay (VELQ.Live)
#   screen     one feature screen each: sidebar, interviews, past interview, new
#              interview, roles, onboarding, and the screens still to come
#   dashboard  the workspace's window content, which holds the screens (VELQ.Dashboard)
#   shell      the main window, its gate and sign-in (VELQ)
#
# Two things keep the floors: a module's C++ sees only its own include folders and those of
# the modules it uses, so an upward #include does not compile; and before a module compiles,
# cmake/check_view_floors.py refuses any QML import, QML type or include of a module it does
# not use. tests/floors proves both refuse a deliberate upward use.
set(VELQ_VIEW_FLOORS kit workspace live screen dashboard shell)
set(QT_QML_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml)

# velq_add_view_module(<target> URI <uri> FLOOR <floor> FOLDERS <folder>... [DEPENDS <module>...] [NO_LINT])
# FOLDERS are relative to the current source folder; each is taken with its subfolders: every
# .qml file is at qrc:/<uri as a path>/<File>.qml (a file that says "pragma Singleton" is a
# singleton), every .cpp/.h is compiled into the module, and every folder that holds a header
# is an include folder of the module. DEPENDS names modules of lower floors. A new screen:
#   velq_add_view_module(velq_view_settings URI VELQ.Settings FLOOR screen
#     FOLDERS views/settings DEPENDS velq_view_kit velq_view_workspace)
# and the dashboard (or the shell) that shows it names it in its DEPENDS. NO_LINT leaves the
# module out of qmllint (the test fixtures of tests/floors).
function(velq_add_view_module target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "NO_LINT" "URI;FLOOR" "FOLDERS;DEPENDS")
  list(FIND VELQ_VIEW_FLOORS "${ARG_FLOOR}" _floor)
  if(_floor LESS 0)
    message(FATAL_ERROR "${target}: FLOOR must be one of ${VELQ_VIEW_FLOORS}")
  endif()
  # What the module may use: its dependencies and everything they may use.
  set(_uses "")
  foreach(_dep IN LISTS ARG_DEPENDS)
    get_target_property(_dep_floor ${_dep} VELQ_VIEW_FLOOR)
    if(_dep_floor STREQUAL "_dep_floor-NOTFOUND")
      message(FATAL_ERROR "${target}: ${_dep} is not a view module (define it before the modules that use it)")
    endif()
    if(NOT _dep_floor LESS _floor)
      list(GET VELQ_VIEW_FLOORS ${_dep_floor} _dep_floor_name)
      message(FATAL_ERROR "${target} (floor ${ARG_FLOOR}) may not depend on ${_dep} (floor ${_dep_floor_name}): "
                          "a module uses only modules of lower floors")
    endif()
    get_target_property(_dep_uses ${_dep} VELQ_VIEW_USES)
    list(APPEND _uses ${_dep} ${_dep_uses})
  endforeach()
  list(REMOVE_DUPLICATES _uses)

  set(_qml "")
  set(_cpp "")
  set(_include_dirs "")
  set(_abs_folders "")
  foreach(_folder IN LISTS ARG_FOLDERS)
    get_filename_component(_abs "${_folder}" ABSOLUTE)
    if(NOT IS_DIRECTORY "${_abs}")
      message(FATAL_ERROR "${target}: ${_folder} is no folder")
    endif()
    list(APPEND _abs_folders "${_abs}")
    file(GLOB_RECURSE _found_qml CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} "${_abs}/*.qml")
    file(GLOB_RECURSE _found_cpp CONFIGURE_DEPENDS "${_abs}/*.cpp" "${_abs}/*.h")
    list(FILTER _found_cpp EXCLUDE REGEX "/app/main\\.cpp$")
    list(APPEND _qml ${_found_qml})
    list(APPEND _cpp ${_found_cpp})
    foreach(_file IN LISTS _found_cpp)
      if(_file MATCHES "\\.h$")
        get_filename_component(_dir "${_file}" DIRECTORY)
        list(APPEND _include_dirs "${_dir}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _include_dirs)
  foreach(_file IN LISTS _qml)
    get_filename_component(_name ${_file} NAME)
    set_source_files_properties(${_file} PROPERTIES QT_RESOURCE_ALIAS ${_name})
    file(STRINGS ${_file} _singleton REGEX "^pragma Singleton")
    if(_singleton)
      set_source_files_properties(${_file} PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
    endif()
  endforeach()

  set(_dep_uris "")
  set(_dep_plugins "")
  foreach(_dep IN LISTS ARG_DEPENDS)
    get_target_property(_dep_uri ${_dep} VELQ_VIEW_URI)
    list(APPEND _dep_uris ${_dep_uri})
    list(APPEND _dep_plugins ${_dep}plugin)
  endforeach()

  add_library(${target} STATIC)
  set(_sources_arg "")
  if(ARG_NO_LINT)
    set(_sources_arg NO_LINT)
  endif()
  if(_cpp)
    list(APPEND _sources_arg SOURCES ${_cpp})
  endif()
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    RESOURCE_PREFIX /
    QML_FILES ${_qml}
    ${_sources_arg}
    NO_PLUGIN_OPTIONAL
    # C++ items derive from Qt Quick's types; the tooling needs to know where those live.
    DEPENDENCIES QtQuick ${_dep_uris}
  )
  set_target_properties(${target} PROPERTIES VELQ_VIEW_FLOOR ${_floor} VELQ_VIEW_URI ${ARG_URI}
                                             VELQ_VIEW_USES "${_uses}")
  # Qt makes helper libraries for each module: its plugin's import, its resources and its
  # compiled QML. None holds a class of ours, yet each inherited a moc pass and an empty
  # file to compile for it: four per module, a minute of a two-core cold build in all.
  get_directory_property(_targets BUILDSYSTEM_TARGETS)
  list(FILTER _targets INCLUDE REGEX "^${target}(plugin_init|_qmlcache|_resources_[0-9]+)$")
  if(_targets)
    set_target_properties(${_targets} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  endif()
  # The sanitizer build runs QML from its byte code: compiling the ahead-of-time C++ that
  # qmlcachegen otherwise writes for every binding took a sixth of that build's compile time,
  # instrumented, for code the tests run the same through the byte code. Other builds keep it.
  if(VELQ_SANITIZE)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
  # The generated type registration includes each QML_ELEMENT header by its bare name.
  target_include_directories(${target} PUBLIC ${_include_dirs})
  target_link_libraries(${target} PUBLIC velq_core Qt6::Gui Qt6::Qml Qt6::Quick ${ARG_DEPENDS} ${_dep_plugins})
  # One precompiled header for every view module, made by the first.
  get_property(_pch_owner GLOBAL PROPERTY VELQ_VIEW_PCH)
  if(_cpp)
    if(_pch_owner)
      target_precompile_headers(${target} REUSE_FROM ${_pch_owner})
    else()
      target_precompile_headers(${target} PRIVATE ${VELQ_PCH_CORE} <QtQml/QQmlEngine> <QtQuick/QQuickItem>)
      set_property(GLOBAL PROPERTY VELQ_VIEW_PCH ${target})
    endif()
  endif()
  # Compile each folder's sources in combined batches (see VelqCompileOptions.cmake), from
  # their path below src/.
  velq_unity(${target} ${PROJECT_SOURCE_DIR}/src)
  velq_unity_qml(${target})

  # The floor check runs before anything of the module compiles.
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/view_floors/${target}.checked")
  set(_registry "${CMAKE_BINARY_DIR}/view_floors.json")
  list(TRANSFORM _qml PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE _qml_abs)
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${VELQ_VIEW_PYTHON3} ${PROJECT_SOURCE_DIR}/cmake/check_view_floors.py ${_registry} ${target} ${_stamp}
    DEPENDS ${PROJECT_SOURCE_DIR}/cmake/check_view_floors.py ${_registry} ${_qml_abs} ${_cpp}
    COMMENT "Checking that ${ARG_URI} uses only lower floors"
    VERBATIM)
  add_custom_target(${target}_floors DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_floors)

  # The registry entry (written by velq_view_modules_done()).
  set(_files ${_qml_abs} ${_cpp})
  list(JOIN _files "\", \"" _files_json)
  list(JOIN _uses "\", \"" _uses_json)
  list(JOIN _abs_folders "\", \"" _folders_json)
  set(_entry "\"${target}\": {\"uri\": \"${ARG_URI}\", \"floor\": \"${ARG_FLOOR}\", \"source_root\": \"${PROJECT_SOURCE_DIR}\", ")
  string(APPEND _entry "\"folders\": [\"${_folders_json}\"], \"uses\": [")
  if(_uses)
    string(APPEND _entry "\"${_uses_json}\"")
  endif()
  string(APPEND _entry "], \"files\": [\"${_files_json}\"]}")
  set_property(GLOBAL APPEND PROPERTY VELQ_VIEW_REGISTRY "${_entry}")
  set_property(GLOBAL APPEND PROPERTY VELQ_VIEW_FOLDERS_CLAIMED ${_abs_folders})
endfunction()

find_program(VELQ_VIEW_PYTHON3 python3 HINTS /usr/bin REQUIRED)

# Called once every view module exists: writes the registry that the floor checks read, and
# refuses a folder of src/views that no module holds (a new screen needs its module).
function(velq_view_modules_done)
  get_property(_entries GLOBAL PROPERTY VELQ_VIEW_REGISTRY)
  list(JOIN _entries ",\n" _body)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/view_floors.json CONTENT "{\n${_body}\n}\n" @ONLY)
  get_property(_claimed GLOBAL PROPERTY VELQ_VIEW_FOLDERS_CLAIMED)
  file(GLOB _view_folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/src/views/*)
  foreach(_folder IN LISTS _view_folders)
    if(IS_DIRECTORY "${_folder}" AND NOT _folder IN_LIST _claimed)
      file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${_folder})
      message(FATAL_ERROR "${_rel} belongs to no view module: give it one with velq_add_view_module() "
                          "in src/CMakeLists.txt (see CONTRIBUTING.md)")
    endif()
  endforeach()
endfunction()
