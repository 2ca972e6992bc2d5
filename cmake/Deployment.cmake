# Addresses that belong to the deployment, not to the code. Override at configure time:
#   cmake -DKVX_MAKER_URL=... -DKVX_SPONSOR_URL=...
set(KVX_MAKER_URL "https://korvanix.example.org" CACHE STRING "The maker's web address shown by the launcher and the tools")
set(KVX_SPONSOR_URL "https://consupermiso.example.org/alta?ref=korvanix" CACHE STRING "Sign-up address shown by the sponsor window")
set(KVX_MAINTAINER "Korvanix <paquetes@korvanix.example.org>" CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")
