# Every library comes from Debian 12; scripts/deps installs them.
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(fmt CONFIG REQUIRED)
find_package(spdlog CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Threads REQUIRED)
# Desktop window and drawing; headless runs make no window and no GL context.
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED)
# Headless machines need ALSOFT_DRIVERS=null (scripts set it) or the loopback device.
find_package(OpenAL REQUIRED)
if(DEADYARD_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(DEADYARD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()

find_package(PkgConfig REQUIRED)
# Bullet's own CMake config is broken on Debian (relative paths, a missing library).
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# librecast-dev ships neither a .pc nor a CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recastnavigation INTERFACE)
target_include_directories(recastnavigation SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recastnavigation INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# libimgui.a already holds the SDL2 and OpenGL3 backends; imgui.pc does not add their folder.
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
add_library(imgui_backends INTERFACE)
target_include_directories(imgui_backends SYSTEM INTERFACE ${IMGUI_INCLUDEDIR}/backends)
target_link_libraries(imgui_backends INTERFACE PkgConfig::IMGUI SDL2::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
# libstb.so holds the implementations: never define STB_*_IMPLEMENTATION.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
