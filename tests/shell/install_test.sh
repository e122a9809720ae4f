#!/usr/bin/env bash
# install_test.sh BUILD: installing into a program folder again, as an upgrade does, keeps what its user changed.
set -euo pipefail

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cmake --install "$1" --prefix "$folder" >/dev/null

for file in excel.tvl tarvello.ini tarvellopro.tvl tarvello; do
    [[ -s $folder/$file ]] || { echo "the install gave no $file"; exit 1; }
done
printf 'changed by its user' > "$folder/excel.tvl"
printf '[hosts]\ndefault=quotes.example.org\n' > "$folder/tarvello.ini"

cmake --install "$1" --prefix "$folder" >/dev/null

[[ $(<"$folder/excel.tvl") == 'changed by its user' ]] || { echo "excel.tvl was replaced"; exit 1; }
grep -q 'quotes.example.org' "$folder/tarvello.ini" || { echo "tarvello.ini was replaced"; exit 1; }
