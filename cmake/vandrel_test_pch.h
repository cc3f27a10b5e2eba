// The precompiled header of test programs: the common one and the test framework.
#pragma once

#include "vandrel_pch.h"

#include <QWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
