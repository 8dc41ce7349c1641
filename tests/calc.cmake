# The numeric core without DC, number text, the Calculate command and the menu commands.
ruvozuri_add_test(tst_number_text SOURCES tst_number_text.cpp)
ruvozuri_add_test(tst_equations SOURCES tst_equations.cpp)
ruvozuri_add_test(tst_without_dc SOURCES tst_without_dc.cpp)
ruvozuri_add_test(tst_turns_without_dc SOURCES tst_turns_without_dc.cpp)
ruvozuri_add_test(tst_calculate SOURCES tst_calculate.cpp)
ruvozuri_add_test(tst_menu_commands SOURCES tst_menu_commands.cpp)
