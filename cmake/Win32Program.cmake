# A CMake project has one compiler, so the few Win32 sources go to MinGW through custom commands.
find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix REQUIRED)

# win32_objects(<target> <file>...): compiles the files. The target's property OBJECTS lists the results.
function(win32_objects target)
    set(flags -std=c++20 -O2 -Wall -Wextra -Wshadow -DUNICODE -DWIN32_LEAN_AND_MEAN
        -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/bridge)
    if(CMAKE_COMPILE_WARNING_AS_ERROR)
        list(APPEND flags -Werror)
    endif()

    set(objects)
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source)
        cmake_path(GET source STEM stem)
        set(object ${CMAKE_CURRENT_BINARY_DIR}/${stem}.obj)
        add_custom_command(OUTPUT ${object}
            COMMAND ${CMAKE_CXX_COMPILER_LAUNCHER} ${MINGW_CXX} ${flags} -MMD -MT ${object} -MF ${object}.d
                -c ${source} -o ${object}
            DEPENDS ${source} DEPFILE ${object}.d WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
            COMMENT "Building Win32 object ${stem}.obj" VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    add_custom_target(${target} DEPENDS ${objects})
    set_target_properties(${target} PROPERTIES OBJECTS "${objects}")
endfunction()

# win32_program(<name> <file>...): <name>.exe beside the other programs, with the bridge's line channel.
function(win32_program name)
    win32_objects(${name}-objects ${ARGN})
    get_target_property(own ${name}-objects OBJECTS)
    get_target_property(channel bridge-channel OBJECTS)
    set(program ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.exe)
    add_custom_command(OUTPUT ${program}
        COMMAND ${MINGW_CXX} ${own} ${channel} -o ${program} -static -s -lole32 -loleaut32 -luuid -lcomctl32
        DEPENDS ${own} ${channel} COMMENT "Linking Win32 program ${name}.exe" VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${program})
    add_dependencies(${name} ${name}-objects bridge-channel)
endfunction()
