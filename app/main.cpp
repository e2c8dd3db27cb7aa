#include "app/startup/run_application.hpp"

int main() { return tessor::startup::run_application(); }
