# tarvello_library(<name> SOURCES <file>... [LINKS <target>...] [PRIVATE_LINKS <target>...])
#
# One folder's static library, tarvello::<name>. The header beside each source file comes with it.
function(tarvello_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS;PRIVATE_LINKS")
    add_library(tarvello_${name} STATIC ${arg_SOURCES})
    add_library(tarvello::${name} ALIAS tarvello_${name})
    target_link_libraries(tarvello_${name} PUBLIC ${arg_LINKS} PRIVATE ${arg_PRIVATE_LINKS})
endfunction()
