# The folders of src/ depend on each other one way: app, then the feature folders, then fit, data
# and common. A file includes the headers of its own folder and of the folders its line below
# names, nothing else; a folder missing from the table fails too, so that a new one gets its line.
#
#   cmake -DSOURCE_DIR=<folder holding the source folders> -P IncludeOrder.cmake

cmake_minimum_required(VERSION 3.25)

set(allowed_common "")
set(allowed_data common)
set(allowed_fit data common)
set(allowed_measures data common)
set(allowed_filters data common)
set(allowed_sheet data common)
set(allowed_convert data common)
set(allowed_compare sheet data common)
set(allowed_torque sheet data common)
set(allowed_export compare filters sheet fit data common)
set(allowed_update export measures fit data common)
set(allowed_publish export compare filters sheet fit data common)
set(allowed_app publish update torque export compare sheet filters convert measures fit data common)

if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR: ${SOURCE_DIR} is not a folder")
endif()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
  string(REGEX MATCH "^[^/]+" folder "${source}")
  if(NOT DEFINED allowed_${folder})
    string(APPEND faults "\n  ${source}: the folder ${folder} has no line in the table")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*" "\\1" target "${line}")
    if(NOT target STREQUAL folder AND NOT target IN_LIST allowed_${folder})
      string(STRIP "${line}" line)
      string(APPEND faults "\n  ${source}: ${line} (${folder} may include: ${folder} ${allowed_${folder}})")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "Includes against the order of the folders:${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files follow the order of the folders")
