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
  target_compile_options(velq_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(velq_options INTERFACE -fsanitize=address,undefined)
endif()

# Qt and standard headers every translation unit uses; precompiled once per target.
set(VELQ_PCH_CORE
  <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QJsonObject>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QDateTime> <QtCore/QUuid> <QtCore/QTimer>
  <QtCore/QLoggingCategory> <QtCore/QPointer> <QtNetwork/QNetworkReply>
  <QCoro/QCoroTask> <memory> <optional> <functional> <vector>)

# Adds every C++ source under the given folders (relative to CMAKE_CURRENT_SOURCE_DIR) to a target.
function(velq_glob_sources target)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    target_sources(${target} PRIVATE ${_srcs})
  endforeach()
endfunction()

# ccache, when installed: keyed on paths relative to the checkout, so that a clean clone in
# another folder reuses what an earlier build compiled. Precompiled headers need the
# sloppiness below; debug information names files relative to the checkout as well.
find_program(VELQ_CCACHE ccache)
if(VELQ_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  get_filename_component(_velq_root "${CMAKE_SOURCE_DIR}" REALPATH)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env
    "CCACHE_BASEDIR=${_velq_root}"
    "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,system_headers"
    CCACHE_NOHASHDIR=1
    CCACHE_COMPILERCHECK=content
    ${VELQ_CCACHE})
  target_compile_options(velq_options INTERFACE
    "-fdebug-prefix-map=${_velq_root}=." "-fmacro-prefix-map=${_velq_root}=.")
endif()
