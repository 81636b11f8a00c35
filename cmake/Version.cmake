# The one place where the product version lives. Everything else (Windows
# version block, the Linux host's embedded version string, the CLI) is
# generated from these values.
set(QM_VERSION_MAJOR 1)
set(QM_VERSION_MINOR 3)
set(QM_VERSION_PATCH 2)
set(QM_BUILD_NUMBER 8)
set(QM_VERSION "${QM_VERSION_MAJOR}.${QM_VERSION_MINOR}.${QM_VERSION_PATCH}")
set(QM_PRODUCT_VERSION "${QM_VERSION}+${QM_BUILD_NUMBER}")
