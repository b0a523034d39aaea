# The plugin framework: the access contract of route rows through the
# plugin manager's dispatch.
orvik_test(RouteAccessTests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RouteAccessTest.cpp LIBS Hubrex)
# An id of one kind passed where another kind is expected fails to compile,
# as a path value and as the id it names, and no id becomes a number or one
# a number unasked:
# each case plants one such breach in a source that otherwise compiles.
foreach(plant device_as_controller spare_as_controller target_as_device controller_as_target
              untyped_as_controller text_as_controller map_as_target device_id_as_controller_id
              path_device_as_controller_id reading_as_controller_id number_as_controller_id
              controller_id_as_number device_id_compared_with_controller_id
              target_id_as_device_id device_id_as_target_id number_as_target_id
              drive_group_id_as_free_space_id free_space_id_as_drive_group_id number_as_drive_group_id
              array_as_drive_group_id drive_group_id_as_array hole_as_array array_as_hole
              enclosure_id_as_device_id target_id_in_drive_records number_in_drive_records number_as_hole
              target_id_as_hole drive_group_id_as_holes_array number_as_holes_array hole_as_holes_array
              numbers_as_spare_arrays array_and_target_swapped_in_record_search
              sequence_as_event_controller code_as_alert_controller device_and_enclosure_swapped_in_location)
  add_test(NAME IdKindsRefuse.${plant}
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check-id-kinds.sh ${CMAKE_CXX_COMPILER} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/exports ${plant})
endforeach()
