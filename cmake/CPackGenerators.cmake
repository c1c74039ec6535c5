# Read by cpack for each generator it runs: what differs between them.
# The portable .zip unpacks into one folder of its own; the installer puts the files themselves.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  unset(CPACK_INCLUDE_TOPLEVEL_DIRECTORY)
endif()
