# Run before the Windows edition's outputs are made: removes those that earlier builds left in the build folder (-DFOLDER=),
# so that the new ZIP folder and installer are the only ones there.
file(GLOB older "${FOLDER}/wavedemo-*-windows-x64.zip" "${FOLDER}/wavedemo-*-setup.exe" "${FOLDER}/package/wavedemo-*-windows-x64")
foreach(output IN LISTS older)
  file(REMOVE_RECURSE ${output})
endforeach()
