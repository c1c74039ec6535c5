# The program's icon, its place on the desktop and its packages, made with CPack from this
# tree: `cpack -G DEB` in the Linux build, `cpack -G "NSIS;ZIP"` in the Windows one.

# The sizes of the icon's pictures: the desktop's hicolor theme and the Windows .ico alike.
set(TORVEX_ICON_SIDES 16 24 32 48 64 128 256)

if(NOT WIN32)
  # The icon is the program's own cube as --output draws it with no model: with no display
  # (EGL on Mesa's surfaceless platform), on a transparent background, seen turned and from
  # above so that the face its light falls on shows beside the top. The cube fills a little
  # over a third of the frame, so each side is drawn 2.5 times as large and the square around
  # the cube cut out of it: every pixel drawn by the program at that size, none scaled.
  if(TARGET torvex_make_icon)
    set(icon_dir ${CMAKE_BINARY_DIR}/icons)
    set(icon_pictures)
    foreach(side ${TORVEX_ICON_SIDES})
      math(EXPR drawn "${side} * 5 / 2")
      add_custom_command(
        OUTPUT ${icon_dir}/torvex-${side}.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
        # Sanitizer builds draw it too: the GL driver's own leaks are no fault of the picture.
        COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:torvex> --output=${icon_dir}/drawn-${side}.png
                --resolution=${drawn} --no-background --camera-azimuth=40
                --camera-elevation=30
        COMMAND torvex_make_icon crop ${side} ${icon_dir}/drawn-${side}.png
                ${icon_dir}/torvex-${side}.png
        DEPENDS torvex torvex_make_icon ${PROJECT_SOURCE_DIR}/Torvex/data/cube.txt
                ${PROJECT_SOURCE_DIR}/Torvex/data/opengl.tga ${PROJECT_SOURCE_DIR}/Torvex/light.vs
                ${PROJECT_SOURCE_DIR}/Torvex/light.ps
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
        COMMENT "Drawing the ${side} x ${side} icon"
        VERBATIM)
      list(APPEND icon_pictures ${icon_dir}/torvex-${side}.png)
    endforeach()
    # Windows lists an icon's pictures from the largest.
    set(ico_pictures ${icon_pictures})
    list(REVERSE ico_pictures)
    add_custom_command(
      OUTPUT ${icon_dir}/torvex.ico
      COMMAND torvex_make_icon pack ${icon_dir}/torvex.ico ${ico_pictures}
      DEPENDS torvex_make_icon ${icon_pictures}
      COMMENT "Packing the Windows icon"
      VERBATIM)
    add_custom_target(torvex_icons ALL DEPENDS ${icon_pictures} ${icon_dir}/torvex.ico)
    foreach(side ${TORVEX_ICON_SIDES})
      # OPTIONAL: a build of the program alone (the linux-program preset) draws no icon.
      install(FILES ${icon_dir}/torvex-${side}.png DESTINATION share/icons/hicolor/${side}x${side}/apps
              RENAME torvex.png OPTIONAL)
    endforeach()
  endif()

  # The desktop's entry, with the types this build opens (the thumbnailer's), and the types
  # among them that shared-mime-info lacks.
  set(TORVEX_MIME_TYPES ${TORVEX_THUMBNAIL_MIME_TYPES})
  set(TORVEX_MIME_ASSIMP_TYPES "")
  if(TARGET torvex-assimp)
    set(TORVEX_MIME_ASSIMP_TYPES [[  <mime-type type="model/vnd.collada+xml">
    <comment>COLLADA model</comment>
    <acronym>COLLADA</acronym>
    <expanded-acronym>COLLAborative Design Activity</expanded-acronym>
    <sub-class-of type="application/xml"/>
    <glob pattern="*.dae"/>
    <root-XML namespaceURI="http://www.collada.org/2005/11/COLLADASchema" localName="COLLADA"/>
  </mime-type>
]])
  endif()
  configure_file(cmake/torvex.desktop.in torvex.desktop @ONLY)
  configure_file(cmake/torvex-mime.xml.in torvex-mime.xml @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/torvex.desktop DESTINATION share/applications)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/torvex-mime.xml DESTINATION share/mime/packages
          RENAME torvex.xml)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_NAME torvex)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  # The libraries it links, as dpkg-shlibdeps finds them (dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Mesa's drivers are loaded by name at run time, so no link names them: the window's GL,
  # and EGL for pictures and thumbnails drawn without a display.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libglx-mesa0, libegl-mesa0")
  # The desktop's caches (the types, the entries, the icons) are brought up to date by those
  # packages' own triggers on the folders the files go in.
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "shared-mime-info, desktop-file-utils")
else()
  # The exe's version and, from the Linux build (scripts/package builds that first), its icon.
  set(TORVEX_ICON "" CACHE FILEPATH "The icon torvex.exe and its installer carry: the Linux build's icons/torvex.ico")
  set(TORVEX_ICON_DEFINE "")
  if(TORVEX_ICON AND EXISTS "${TORVEX_ICON}")
    set(TORVEX_ICON_DEFINE "#define TORVEX_ICON_FILE \"${TORVEX_ICON}\"")
    set_source_files_properties(app/torvex.rc PROPERTIES OBJECT_DEPENDS "${TORVEX_ICON}")
  else()
    message(STATUS "torvex.exe without an icon: no ${TORVEX_ICON} (build the Linux program first: scripts/build linux)")
  endif()
  configure_file(cmake/VersionInfo.h.in app/VersionInfo.h @ONLY)
  target_include_directories(torvex PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/app)

  # What the installer associates with the program: the formats the Windows build opens.
  set(TORVEX_WINDOWS_EXTENSIONS .stl .ply)
  if(TORVEX_TINYOBJ_INCLUDE_DIR)
    list(APPEND TORVEX_WINDOWS_EXTENSIONS .obj)
  endif()
  if(TORVEX_TINYGLTF_INCLUDE_DIR AND TORVEX_JSON_INCLUDE_DIR)
    list(APPEND TORVEX_WINDOWS_EXTENSIONS .gltf .glb)
  endif()
  set(TORVEX_NSIS_ASSOCIATE "")
  set(TORVEX_NSIS_UNASSOCIATE "")
  foreach(extension ${TORVEX_WINDOWS_EXTENSIONS})
    string(APPEND TORVEX_NSIS_ASSOCIATE "  !insertmacro Associate \"${extension}\"\n")
    string(APPEND TORVEX_NSIS_UNASSOCIATE "  !insertmacro Unassociate \"${extension}\"\n")
  endforeach()
  set(TORVEX_NSIS_ICON "")
  if(TORVEX_ICON_DEFINE)
    set(TORVEX_NSIS_ICON "!define MUI_ICON \"${TORVEX_ICON}\"\n!define MUI_UNICON \"${TORVEX_ICON}\"")
  endif()
  configure_file(cmake/nsis/Associations.nsh.in Associations.nsh @ONLY)

  set(CPACK_GENERATOR "NSIS;ZIP")
  set(CPACK_PACKAGE_FILE_NAME torvex-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Torvex)
  # The installer's script is our own (cmake/nsis/NSIS.template.in), given the file lists.
  set(CPACK_MODULE_PATH ${PROJECT_SOURCE_DIR}/cmake/nsis)
  set(CPACK_TORVEX_NSIS_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/Associations.nsh)
  # The .zip unpacks into one folder, which runs from wherever it is put.
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/CPackGenerators.cmake)
endif()

set(CPACK_PACKAGE_NAME torvex)
set(CPACK_PACKAGE_VENDOR Torvex)
set(CPACK_PACKAGE_CONTACT "The Torvex developers <torvex@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "model viewer: a textured, lit 3D model turning in a window")
set(CPACK_PACKAGE_DESCRIPTION
    "Torvex shows a model file (glTF, OBJ, STL, PLY and, on Linux, what Assimp reads) lit and textured, turning full screen or in a window; the mouse turns, slides and zooms the view. It also draws a model's first frame into a PNG without a display, which the desktop uses for thumbnails.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
include(CPack)
