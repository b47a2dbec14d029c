# qz_library(<target> FOLDER <folder> [HEADERS <files...>] [LINKS <targets...>])
#
# One static library per layer. Its headers are published through a folder
# of its own in the build tree that holds only them, so a source sees the
# headers of the libraries it links and nothing else: an include that points
# up the stack, or from a core file into a ui/ folder, fails to compile.
# HEADERS narrows what is published (default: every header of the folder,
# without its subfolders).
function(qz_library target)
    cmake_parse_arguments(L "" "FOLDER" "HEADERS;LINKS" ${ARGN})
    set(src_dir ${PROJECT_SOURCE_DIR}/src/${L_FOLDER})
    set(inc_root ${CMAKE_BINARY_DIR}/include/${target})
    set(inc_dir ${inc_root}/${L_FOLDER})
    if(L_HEADERS)
        list(TRANSFORM L_HEADERS PREPEND ${src_dir}/ OUTPUT_VARIABLE headers)
    else()
        file(GLOB headers CONFIGURE_DEPENDS ${src_dir}/*.h)
    endif()
    file(REMOVE_RECURSE ${inc_root})
    file(MAKE_DIRECTORY ${inc_dir})
    foreach(h ${headers})
        get_filename_component(name ${h} NAME)
        file(CREATE_LINK ${h} ${inc_dir}/${name} SYMBOLIC)
    endforeach()

    add_library(${target} STATIC)
    target_include_directories(${target} PUBLIC ${inc_root})
    if(L_LINKS)
        target_link_libraries(${target} PUBLIC ${L_LINKS})
    endif()
endfunction()
