# The Qt window on the offscreen platform.
ruvozuri_add_test(tst_window SOURCES tst_window.cpp LIBS ruvozuri_window GUI)
