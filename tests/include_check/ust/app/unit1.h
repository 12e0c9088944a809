// The main window, which include-check allows no other folder to include.
#pragma once
