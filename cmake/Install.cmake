# `cmake --install`: the game, its content, a desktop entry and its icon (drawn by
# tools/menus/front_art.py). The installed game finds its content at
# <prefix>/share/truckrace/content beside <prefix>/bin (engine/core/resources.cpp) and keeps
# its saves in the user's data folder ($XDG_DATA_HOME/truckrace, else ~/.local/share/truckrace).
include(GNUInstallDirs)
if(TARGET truckrace)
  install(TARGETS truckrace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/truckrace/content)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/truckrace.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/truckrace.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
