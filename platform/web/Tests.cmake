# The browser build has its check in tests/web (scripts/ci-web), not CTest suites.
