# Hostile input in every box, and the report file on disks and names that fight back.
ruvozuri_add_test(tst_hostile_input SOURCES tst_hostile_input.cpp)
ruvozuri_add_test(tst_report SOURCES tst_report.cpp)
