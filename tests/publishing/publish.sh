#!/usr/bin/env bash
# Follows docs/publishing.md from a model file to a product in the catalogue of one's own server, with no
# compiling, and plays a visitor who downloads and opens it.  Usage: publish.sh <installed share> <bin> <scratch>
set -euo pipefail
share=$1 bin=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work"

# 1. A copy of the minimal product, with one's own model in it.
cp -r "$share/publishing/building" my-building
mkdir -p my-building/models
cp "$share/sample-packs/residence/models/furniture/Sofa_Linen.glb" my-building/models/building.glb

# A sofa is smaller than a building: the camera comes closer.
sed -i 's/"distanceLimit": \[2.5, 25\]/"distanceLimit": [1.5, 6]/; s/"position": \[0, 1, 0\]/"position": [0, 0.4, 0]/' \
    my-building/scenes/Building.json

# 2. Checked, then packed where the catalogue expects it.
"$bin/morvane-author" check my-building --using "$share/app"
mkdir -p site/ID_0100/Linux
"$bin/morvane-author" pack my-building site/ID_0100/Linux/building.pack

# 3. The catalogue, with the product's own name, and its tile.
sed 's/My Building/Harbour Lofts/' "$share/publishing/catalogue.xml" > site/catalogue.xml
cp "$share/publishing/tile.png" site/ID_0100/tile.png

# 4. An account.
digest=$(printf '%s' 'harbour 2027' | sha256sum | cut -d' ' -f1)
sed "s/REPLACE WITH THE SHA-256 DIGEST OF THE PASSWORD/$digest/" "$share/publishing/accounts.json" > accounts.json

# 5. The server, and a visitor.
cat > visit.json <<'JOURNEY'
{
  "about": "A visitor of someone else's server signs in, downloads the one product and looks at it.",
  "server": ["--published", "{here}/site", "--accounts", "{here}/accounts.json"],
  "steps": [
    { "until": "//SignIn/Card/Go" },
    { "tap": "//SignIn/Card/Name" }, { "type": "guest" },
    { "tap": "//SignIn/Card/Password" }, { "type": "harbour 2027" },
    { "tap": "//SignIn/Card/Go" },
    { "tap": "Close" },
    { "until": "Projects" },
    { "tap": "Projects" },
    { "tap": "Harbour Lofts" },
    { "tap": "Download" },
    { "tap": "Harbour Lofts", "within": 60 },
    { "tap": "Open" },
    { "until": { "scene": "Building" }, "within": 60 },
    { "wait": 2 },
    { "screenshot": "building" },
    { "drag": [0.6, 0.5], "by": [-0.2, 0] },
    { "wait": 1 },
    { "screenshot": "turned" },
    { "expect": { "pixels": [0.3, 0.3, 0.4, 0.4], "differsFrom": "building" } }
  ]
}
JOURNEY
"$bin/morvane" --headless --journey visit.json --out pictures --data-dir data
