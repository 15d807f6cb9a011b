# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# The browser build has its check in tests/web (scripts/ci-web), not CTest suites.
