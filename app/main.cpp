/*
 * Passes the arguments on and returns run_application's result as exit status.
 */
#include "app/startup/run_application.hpp"

int main(int argc, char** argv) { return tessor::startup::run_application(argc, argv); }
