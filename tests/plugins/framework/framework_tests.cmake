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
              numbers_as_spare_arrays device_id_as_spare_configuration_controller
              number_as_configuration_controller target_id_as_kept_configuration_controller
              device_id_as_logical_drive_target number_as_logical_drive_target
              controller_id_as_spare_drive number_as_spare_drive device_id_as_spares_controller
              device_id_as_foreign_virtual_drive target_id_as_foreign_virtual_drive_controller
              enclosure_id_as_holding_controller controller_id_as_held_enclosure
              device_id_as_held_enclosure number_as_listed_enclosure device_id_as_summarised_controller
              drive_probe_as_backplane_probe enclosure_read_as_drive_record_read
              target_id_as_energy_pack_controller number_as_energy_pack_controller number_as_listed_controller
              device_id_as_listed_controller device_id_as_target_of_path target_id_as_frame_controller
              number_as_frame_controller target_id_as_virtual_drive_controller
              controller_id_as_virtual_drive_target number_as_virtual_drive_target
              enclosure_id_as_command_controller number_as_command_controller
              array_and_target_swapped_in_record_search
              sequence_as_event_controller code_as_alert_controller device_and_enclosure_swapped_in_location)
  add_test(NAME IdKindsRefuse.${plant}
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check-id-kinds.sh ${CMAKE_CXX_COMPILER} ${CMAKE_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/exports ${plant})
endforeach()
