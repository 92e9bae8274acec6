# Install rules for the desktop integration: entries, metainfo and icons named after the
# component id (org.diskory.Diskory, org.diskory.Vardel).
include(GNUInstallDirs)

# The fixed sizes of the PNG icons, beside the scalable SVG.
set(PROJECT_ICON_SIZES 16 24 32 48 64 128 256)

# project_desktop_component(ID id TARGET target DESKTOP file METAINFO file ICON file.svg)
# Installs DESKTOP as share/applications/ID.desktop, METAINFO as share/metainfo/ID.metainfo.xml,
# ICON as share/icons/hicolor/scalable/apps/ID.svg and, rendered from ICON during the build (target
# TARGET, part of all), ID.png at every size in PROJECT_ICON_SIZES under build/icons/hicolor.
function(project_desktop_component)
  cmake_parse_arguments(C "" "ID;TARGET;DESKTOP;METAINFO;ICON" "" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/icons/hicolor)
  set(pngs)
  foreach(size IN LISTS PROJECT_ICON_SIZES)
    list(APPEND pngs ${root}/${size}x${size}/apps/${C_ID}.png)
  endforeach()
  # Leak reports of a sanitizer build would fail the build for nothing; the tool runs and ends.
  add_custom_command(OUTPUT ${pngs}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${PROJECT_TEST_RUNTIME_DIR}
            ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:render_icon> ${C_ICON} ${root} ${C_ID} ${PROJECT_ICON_SIZES}
    DEPENDS render_icon ${C_ICON}
    COMMENT "Rendering the ${C_ID} icon"
    VERBATIM)
  add_custom_target(${C_TARGET} ALL DEPENDS ${pngs})

  foreach(size IN LISTS PROJECT_ICON_SIZES)
    install(FILES ${root}/${size}x${size}/apps/${C_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${C_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${C_ID}.svg)
  install(FILES ${C_DESKTOP} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${C_ID}.desktop)
  install(FILES ${C_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
          RENAME ${C_ID}.metainfo.xml)
endfunction()
