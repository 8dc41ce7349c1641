# The graphs window, drawn with Qt Charts; it comes with the window library.
if(TARGET ruvozuri_window)
    ruvozuri_add_test(tst_graphs SOURCES tst_graphs.cpp LIBS ruvozuri_window GUI)
endif()
