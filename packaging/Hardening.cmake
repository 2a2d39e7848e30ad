# The hardening Debian builds its packages with (dpkg-buildflags): stack
# protector, checked string and memory functions, read-only relocations
# bound at start. Left out where the sanitizers or the fuzzer instrument the
# code, and fortification where nothing is optimised (it needs -O).
if(KV38T_SANITIZE OR KV38T_FUZZ OR WIN32)
    return()
endif()

add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
add_link_options(-Wl,-z,relro,-z,now)
