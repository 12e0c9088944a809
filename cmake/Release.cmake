# Build values of a release: the program's own version and the public half of the release key, written
# into client/generated/surum.h for the few files that use them (a change rebuilds only those).
set(TEZVAL_PROGRAM_VERSION "2" CACHE STRING "version of this program; the server names the one it requires at sign-in")
set(TEZVAL_RELEASE_PUBLIC_KEY "" CACHE STRING
    "release public key (Ed25519, 32 bytes as 64 hex digits or base64); a setup program is started only when its signature verifies with it")
set(TEZVAL_RELEASE_KEY "" CACHE FILEPATH
    "PEM file of the release private key (Ed25519); its public half is taken when TEZVAL_RELEASE_PUBLIC_KEY is empty")

if(NOT TEZVAL_PROGRAM_VERSION MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?[0-9]?$")
    message(FATAL_ERROR "TEZVAL_PROGRAM_VERSION must be a whole number from 1 to 999999, not \"${TEZVAL_PROGRAM_VERSION}\"")
endif()

# Production reaches the server over TLS; the setup program then comes over TLS too.
if(TEZVAL_SERVER_TLS AND NOT TEZVAL_DOWNLOAD_HOST MATCHES "^[Hh][Tt][Tt][Pp][Ss]://")
    message(FATAL_ERROR "TEZVAL_DOWNLOAD_HOST must be an https:// address when TEZVAL_SERVER_TLS is ON "
                        "(it is \"${TEZVAL_DOWNLOAD_HOST}\")")
endif()

set(_key_dir "${CMAKE_BINARY_DIR}/release-key")
# An Ed25519 public key as DER SubjectPublicKeyInfo: this prefix, then the 32 key bytes.
set(_spki_prefix "302a300506032b6570032100")

function(_tezval_openssl out)
    find_program(TEZVAL_OPENSSL_PROGRAM openssl)
    if(NOT TEZVAL_OPENSSL_PROGRAM)
        message(FATAL_ERROR "the openssl command is needed for the release key (Debian: apt-get install openssl)")
    endif()
    set(${out} "${TEZVAL_OPENSSL_PROGRAM}" PARENT_SCOPE)
endfunction()

# The 32 key bytes, as 64 lower-case hex digits, of the Ed25519 private key in the PEM file `pem`.
function(_tezval_public_half pem out)
    _tezval_openssl(openssl)
    file(MAKE_DIRECTORY "${_key_dir}")
    execute_process(COMMAND "${openssl}" pkey -in "${pem}" -pubout -outform DER -out "${_key_dir}/public.der"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    set(hex "")
    if(rc EQUAL 0)
        file(READ "${_key_dir}/public.der" hex HEX)
    endif()
    if(NOT hex MATCHES "^${_spki_prefix}[0-9a-f]+$")
        message(FATAL_ERROR "${pem} is not an Ed25519 private key in PEM form: ${err}")
    endif()
    string(SUBSTRING "${hex}" 24 64 key)
    set(${out} "${key}" PARENT_SCOPE)
endfunction()

# TEZVAL_RELEASE_PUBLIC_KEY as 64 hex digits: given so, or decoded from base64 (the raw 32 bytes, or
# the 44 of `openssl pkey -pubout`'s PEM body).
function(_tezval_given_public out)
    string(STRIP "${TEZVAL_RELEASE_PUBLIC_KEY}" given)
    if(given MATCHES "^[0-9a-fA-F]+$")
        string(TOLOWER "${given}" hex)
    else()
        _tezval_openssl(openssl)
        file(MAKE_DIRECTORY "${_key_dir}")
        file(WRITE "${_key_dir}/public.b64" "${given}\n")
        execute_process(COMMAND "${openssl}" base64 -d -A -in "${_key_dir}/public.b64" -out "${_key_dir}/public.bin"
                        RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
        set(hex "")
        if(rc EQUAL 0)
            file(READ "${_key_dir}/public.bin" hex HEX)
        endif()
        if(hex MATCHES "^${_spki_prefix}([0-9a-f]+)$")
            set(hex "${CMAKE_MATCH_1}")
        endif()
    endif()
    string(LENGTH "${hex}" n)
    if(NOT n EQUAL 64)
        message(FATAL_ERROR "TEZVAL_RELEASE_PUBLIC_KEY is not an Ed25519 public key (32 bytes as 64 hex digits or base64)")
    endif()
    set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# The private key whose signatures this build accepts, when this machine has it (scripts/surum-imzala
# signs with it; the tests use it to check the build's key); empty when only the public half was given.
set(TEZVAL_RELEASE_KEY_FILE "")
if(TEZVAL_RELEASE_KEY)
    _tezval_public_half("${TEZVAL_RELEASE_KEY}" _release_public)
    set(TEZVAL_RELEASE_KEY_FILE "${TEZVAL_RELEASE_KEY}")
    if(TEZVAL_RELEASE_PUBLIC_KEY)
        _tezval_given_public(_given)
        if(NOT _given STREQUAL _release_public)
            message(FATAL_ERROR "TEZVAL_RELEASE_PUBLIC_KEY is not the public half of TEZVAL_RELEASE_KEY")
        endif()
    endif()
elseif(TEZVAL_RELEASE_PUBLIC_KEY)
    _tezval_given_public(_release_public)
else()
    # A development build: a key pair of its own, kept in the build folder (never in the checkout).
    set(TEZVAL_RELEASE_KEY_FILE "${_key_dir}/development.pem")
    if(NOT EXISTS "${TEZVAL_RELEASE_KEY_FILE}")
        _tezval_openssl(openssl)
        file(MAKE_DIRECTORY "${_key_dir}")
        # Made empty and owner-only first, so the key is never readable by others, even for a moment.
        file(TOUCH "${TEZVAL_RELEASE_KEY_FILE}")
        file(CHMOD "${TEZVAL_RELEASE_KEY_FILE}" PERMISSIONS OWNER_READ OWNER_WRITE)
        execute_process(COMMAND "${openssl}" genpkey -algorithm ED25519 -out "${TEZVAL_RELEASE_KEY_FILE}"
                        RESULT_VARIABLE rc ERROR_VARIABLE err)
        if(NOT rc EQUAL 0)
            file(REMOVE "${TEZVAL_RELEASE_KEY_FILE}")
            message(FATAL_ERROR "could not make a development release key: ${err}")
        endif()
    endif()
    _tezval_public_half("${TEZVAL_RELEASE_KEY_FILE}" _release_public)
    message(STATUS "No release key given (TEZVAL_RELEASE_KEY or TEZVAL_RELEASE_PUBLIC_KEY): updates are verified "
                   "with the development key ${TEZVAL_RELEASE_KEY_FILE}; sign test setups with "
                   "scripts/surum-imzala ${TEZVAL_RELEASE_KEY_FILE} SETUP.exe")
endif()

string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " TEZVAL_RELEASE_PUBLIC_KEY_BYTES "${_release_public}")
string(REGEX REPLACE ", $" "" TEZVAL_RELEASE_PUBLIC_KEY_BYTES "${TEZVAL_RELEASE_PUBLIC_KEY_BYTES}")
