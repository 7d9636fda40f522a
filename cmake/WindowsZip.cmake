# Writes the Windows zip (cmake -P): EXE, SOURCE_DIR's README.md and LICENSE, into OUTPUT, staged in
# STAGE. Its times are SOURCE_DATE_EPOCH's, or the last commit's, so that two builds of the same
# sources give the same bytes.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct OUTPUT_VARIABLE epoch
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(epoch STREQUAL "")
  set(epoch 0)
endif()
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
file(COPY_FILE "${EXE}" "${STAGE}/satovi.exe")
file(COPY_FILE "${SOURCE_DIR}/README.md" "${STAGE}/README.md")
file(COPY_FILE "${SOURCE_DIR}/LICENSE" "${STAGE}/LICENSE")
foreach(name satovi.exe README.md LICENSE)
  file(CHMOD "${STAGE}/${name}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
# A zip's times are local times: set and written in UTC, they are the same bytes wherever it is
# built. -X leaves out the extra fields of owners and of the times of last access and change.
execute_process(COMMAND touch -d @${epoch} satovi.exe README.md LICENSE WORKING_DIRECTORY "${STAGE}")
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env TZ=UTC zip -q -X -D "${OUTPUT}" satovi.exe README.md LICENSE
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not write ${OUTPUT}")
endif()
