# The host's way into the plug-in bundle: the bundle's code gets the entry
# points (NewMachOPlugIn, CloseMachOPlugIn, the data word
# _PI_GetRoutineDescriptor) and the host binding they reach, and exports
# those with the library's resource-file and DSP-card calls and the
# stand-in host's own call, nothing else (PluginBundleExports.map). Included after plugin/, which makes the bundle.
target_sources(brimlow_plugin PRIVATE $<TARGET_OBJECTS:brimlow_rtas_entry>)
target_link_libraries(brimlow_plugin PRIVATE brimlow_rtas_binding)
# The stand-in host's own call, with which it declares its file renders
# offline (no host of the bundle's kind makes it): part of the bundle's
# code, so that it is exported while the binding library stays hidden.
target_sources(brimlow_plugin PRIVATE ${CMAKE_CURRENT_LIST_DIR}/StandInOfflineEntry.cpp)

set(BRIMLOW_PLUGIN_EXPORTS ${CMAKE_CURRENT_LIST_DIR}/PluginBundleExports.map)
target_link_options(brimlow_plugin PRIVATE "LINKER:--version-script=${BRIMLOW_PLUGIN_EXPORTS}")
set_property(TARGET brimlow_plugin APPEND PROPERTY LINK_DEPENDS ${BRIMLOW_PLUGIN_EXPORTS})
# The host finds the DSP-card calls by name only; nothing in the bundle
# calls them, so they are pulled from the library by hand.
foreach(name Dispatcher CDSPDoHostCommand CDSPGetLoLong CDSPSendLoLong)
  target_link_options(brimlow_plugin PRIVATE "LINKER:--undefined=${name}")
endforeach()
