ruvozuri_add_test(tst_with_dc SOURCES tst_with_dc.cpp)
