# --- the release folder, in the layout of an NSIS installation. The i686
# build gives the kit, the x86-64 build its DLL and the Windows tool.
# The native build gives the Linux tool's own folder, which goes into an
# archive of its own, not into the NSIS layout.
set(ZIVRA_EXAMPLES write append query_editions uninstall)
set(ZIVRA_RELEASE_NOTES LICENSE CHANGELOG)
foreach(target ${ZIVRA_TARGETS})
  install(TARGETS ZivraNsisPlugin-${target} RUNTIME DESTINATION Plugins/${target}
          LIBRARY DESTINATION Plugins/${target})
endforeach()
if(NOT WIN32)
  install(TARGETS zivra-scramble RUNTIME DESTINATION .)
  install(FILES ${ZIVRA_RELEASE_NOTES} docs/README.md DESTINATION .)
elseif(ZIVRA_BUILD_TOOL)
  install(TARGETS zivra-scramble RUNTIME DESTINATION Bin)
endif()
if(WIN32 AND NOT ZIVRA_TARGETS STREQUAL amd64-unicode)
  install(FILES include/ZivraNsisPlugin.nsh DESTINATION Include)
  foreach(example ${ZIVRA_EXAMPLES})
    install(FILES examples/${example}.nsi DESTINATION Examples/ZivraNsisPlugin)
  endforeach()
  install(FILES docs/README.md ${ZIVRA_RELEASE_NOTES}
          DESTINATION Docs/ZivraNsisPlugin)
endif()
