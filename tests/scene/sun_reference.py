#!/usr/bin/python3
"""Prints the sun's apparent altitude and azimuth, in degrees and without refraction, from an ephemeris that owes
nothing to the application's own formula. Each line read is "YYYY/MM/DD HH:MM:SS latitude longitude" in UTC."""

import sys

import ephem

for line in sys.stdin:
    if not line.strip():
        continue
    day, time, latitude, longitude = line.split()
    observer = ephem.Observer()
    observer.date = f"{day} {time}"
    observer.lat = latitude
    observer.lon = longitude
    observer.elevation = 0
    observer.pressure = 0  # no refraction
    sun = ephem.Sun(observer)
    print(f"{float(sun.alt) * 57.29577951308232:.6f} {float(sun.az) * 57.29577951308232:.6f}")
