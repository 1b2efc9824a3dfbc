# Every verb runs here, `xml show` among them, which reads the XML browser's one fixed page file.
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL set_tests_properties [[${AREA}]] PROPERTIES RESOURCE_LOCK remote_xml_page_file)")
